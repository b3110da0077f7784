#pragma once
// An engine service driven by the frame loop (physics, input, UI, tweens, navigation, audio,
// rendering). Every hook defaults to nothing.
namespace cf {

class GameObject;

class EngineSystem {
public:
    virtual ~EngineSystem();
    virtual void fixedStep(float dt) { (void)dt; }  // after fixedUpdate on all (physics, contacts)
    virtual void pollInput() {}                     // input devices or scripts, UI events
    virtual void advance(float dt) { (void)dt; }    // tweens, followers, agents, animators, particles
    virtual void render() {}
    virtual void sceneLoaded() {}  // after a loaded scene's objects have woken
    // An object's active-in-hierarchy state changed (also reported for each child).
    virtual void objectActivationChanged(GameObject& go, bool active) {
        (void)go;
        (void)active;
    }
    // Called just before the object goes (its components have had onDestroy).
    virtual void objectDestroyed(GameObject& go) { (void)go; }
};

}  // namespace cf
