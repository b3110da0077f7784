// The level's sounds that follow play: the engine note by speed, the siren on the drive, the
// fire's crackle by the fire bar, the footsteps by walking pace and the interface's clicks;
// each held by the pause and the background, and silenced by the effects level of the mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <glm/vec3.hpp>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/CoreTesting.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/json/Value.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTypes.h"
#include "engine/vehicle/VehicleController.h"
#include "game/play/buttonClicks.h"
#include "game/play/fireCrackle.h"
#include "game/play/footsteps.h"
#include "game/play/vehicleSounds.h"

namespace cf {
namespace {

// Drives the sound components frame by frame and checks the state of their sources and, in places,
// what the audio device was told. The base fixture resets the device, the input and the time
// scale, which are reached through static calls and so outlive a single test. The fixtures built
// on it make a small scene and hand the component its sources. A test then changes the scene or
// the input, runs some frames so that the component can respond, and only then reads the result.
// Times are given in seconds and turned into whole frames of this length.
constexpr float kFrame = 1.f / 60.f;

class LevelSoundsTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioDevice::reset();
        Input::reset();
        Time::setTimeScale(1.f);
        engine.addSystem(std::make_unique<AudioSystem>());
    }
    // A failed ASSERT leaves a test early, perhaps while it is paused or boosted, so the time
    // scale is put back here as well as in the tests themselves.
    void TearDown() override {
        Time::setTimeScale(1.f);
        AudioDevice::reset();
    }
    // Makes a looping source on a new child of `on`, so two loops for one component sit on
    // separate objects. Each gets its own silent clip, which voiceOf later uses to tell them
    // apart.
    AudioSource& loop(GameObject& on, float length = 1.f) {
        GameObject& go = GameObject::create("Loop", &on.transform());
        auto* s = go.addComponent<AudioSource>();
        // The component under test has to start the loop; a source that started by itself would
        // hide a missing play.
        s->playOnAwake = false;
        s->setLoop(true);
        s->setClip(AudioClip::silent("loop", length));
        return *s;
    }
    // The added half rounds to the nearest frame: 0.1 s gives 6 frames even if the division comes
    // out just under 6, where plain truncation would give 5.
    void run(float seconds) { frames(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
    // Sets the input once, with the steering at zero so that the truck runs straight. The tests
    // count on the value lasting through the frames that follow, until the next call.
    void throttle(float vertical) {
        InputState s;
        s.offerAxis("Vertical", vertical);
        s.offerAxis("Horizontal", 0.f);
        Input::applyFrame(s, kFrame);
    }
    // What the device was told to play for the source's clip.
    static const HeadlessAudioBackend::Voice* voiceOf(const AudioSource& s) {
        for (const auto& [id, v] : dynamic_cast<const HeadlessAudioBackend&>(AudioDevice::backend()).voices())
            if (v.clip == s.clip.shared()) return &v;
        return nullptr;
    }
    // No voice gives -1, which cannot be mistaken for the gain of 0 that a muted source must show.
    static float gainOf(const AudioSource& s) {
        const auto* v = voiceOf(s);
        return v ? v->gain : -1.f;
    }
};

class VehicleSoundsTest : public LevelSoundsTest {
protected:
    void SetUp() override {
        LevelSoundsTest::SetUp();
        GameObject& ground = GameObject::create("Road");
        // The box is 1 high and centred at -0.5, so the road's surface lies at height 0 and its
        // ends at z = -300 and 300.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>()->setSize({600, 1, 600});
        GameObject& truck = GameObject::create("FireEngine");
        // Starts 50 units from the near end of the road, with 550 ahead to gather speed in. The
        // 1.6 high box centred at 0.9 has its underside 0.1 above the road.
        truck.transform().setPosition({0, 0.9f, -250.f});
        truck.addComponent<BoxCollider>()->setSize({2.4f, 1.6f, 7.2f});
        truck.addComponent<Rigidbody>()->setMass(2400.f);
        vehicle = truck.addComponent<VehicleController>();
        vehicle->motorTorque = 9000.f;
        beacons = &GameObject::create("EmergencyLights", &truck.transform());
        GameObject& sounds = GameObject::create("Sounds", &truck.transform());
        // Its `vehicle` is left unset on purpose: the component has to find the controller on the
        // parent, which the first test checks.
        note = sounds.addComponent<vehicleSounds>();
        note->engine = &loop(sounds);
        note->siren = &loop(sounds);
        note->beacons = beacons;
        run(0.5f);  // settle on the suspension
    }
    AudioSource& engineSource() const { return *note->engine; }
    AudioSource& sirenSource() const { return *note->siren; }
    VehicleController* vehicle = nullptr;
    GameObject* beacons = nullptr;
    vehicleSounds* note = nullptr;
};

TEST_F(VehicleSoundsTest, TheEngineNoteRisesInPitchAndVolumeWithSpeed) {
    EXPECT_EQ(note->vehicle.get(), vehicle) << "found up the hierarchy";
    EXPECT_FALSE(engineSource().isPlaying()) << "an engine that is off is silent";
    vehicle->startEngine();
    vehicle->setPlayerControl(true);
    run(1.f);
    ASSERT_TRUE(engineSource().isPlaying());
    EXPECT_NEAR(engineSource().pitch(), note->idlePitch, 0.02f) << "idling";
    EXPECT_NEAR(engineSource().volume(), note->idleVolume, 0.02f);
    throttle(1.f);
    // Each second is compared with the one before, so these start from the idle values and the
    // note has to climb in all three seconds, not just end higher.
    float pitch = engineSource().pitch(), volume = engineSource().volume();
    for (int second = 0; second < 3; ++second) {
        run(1.f);
        EXPECT_GT(engineSource().pitch(), pitch + 0.05f) << "second " << second << " at " << vehicle->speed() << " km/h";
        EXPECT_GT(engineSource().volume(), volume);
        pitch = engineSource().pitch();
        volume = engineSource().volume();
    }
    EXPECT_LE(pitch, note->topPitch);
    // An ASSERT, because the next line reads through the pointer.
    ASSERT_NE(voiceOf(engineSource()), nullptr);
    EXPECT_FLOAT_EQ(voiceOf(engineSource())->pitch, pitch) << "the device plays the note at the source's pitch";
    // The throttle is released before the brake goes on, so that the motor does not work against
    // it while the truck slows.
    throttle(0.f);
    vehicle->brakeInput = 1.f;
    run(4.f);
    EXPECT_LT(engineSource().pitch(), pitch - 0.3f) << "braking to a stop brings the note down";
    vehicle->stopEngine();
    run(0.1f);
    EXPECT_FALSE(engineSource().isPlaying());
}

TEST_F(VehicleSoundsTest, TheSirenSoundsWhileThePlayerDrivesWithTheBeaconsOnAndStopsAtTheFire) {
    struct Step { const char* what; std::function<void()> act; bool siren; };
    // The steps build on each other, so their order matters. The second has the engine running and
    // the beacons on but no player, and the last takes only the player away; both must be silent,
    // which shows that the siren needs the player's control as well as the beacons.
    const Step steps[] = {
        {"parked", [] {}, false},
        {"engine on, nobody at the wheel", [this] { vehicle->startEngine(); }, false},
        {"the player drives the leg", [this] { vehicle->setPlayerControl(true); }, true},
        {"beacons off", [this] { beacons->setActive(false); }, false},
        {"beacons on again", [this] { beacons->setActive(true); }, true},
        {"at the fire the drive is over", [this] { vehicle->setPlayerControl(false); }, false},
    };
    for (const Step& s : steps) {
        s.act();
        // Twelve frames for the component to notice the change before the siren is looked at.
        run(0.2f);
        EXPECT_EQ(sirenSource().isPlaying(), s.siren) << s.what;
    }
}

TEST_F(VehicleSoundsTest, PauseAndBackgroundHoldTheLoopsWhereTheyAre) {
    vehicle->startEngine();
    vehicle->setPlayerControl(true);
    run(0.3f);
    ASSERT_TRUE(sirenSource().isPlaying());
    const float at = sirenSource().time();
    // Well below heldTimeScale (0.01), so this counts as held and not as slow motion.
    Time::setTimeScale(0.0001f);  // the pause panel
    run(0.5f);
    EXPECT_FALSE(sirenSource().isPlaying());
    EXPECT_FALSE(engineSource().isPlaying());
    EXPECT_NEAR(sirenSource().time(), at, 0.02f) << "held, not running on";
    Time::setTimeScale(1.f);
    run(0.1f);
    EXPECT_TRUE(sirenSource().isPlaying());
    // A loop that was stopped and started again would read about 0.1 here, not `at` + 0.1. The
    // position is still far from the end of the 1 s clip, so it has not wrapped round.
    EXPECT_NEAR(sirenSource().time(), at + 0.1f, 0.03f) << "resumed from where it was";

    // The time scale stays at 1 here, so the background alone must hold the loop.
    engine.applicationPause(true);
    run(0.2f);
    EXPECT_FALSE(engineSource().isPlaying()) << "in the background";
    engine.applicationPause(false);
    run(0.1f);
    EXPECT_TRUE(engineSource().isPlaying());
}

TEST_F(VehicleSoundsTest, TheSoundSwitchSilencesThemThroughTheEffectsGroup) {
    json::Value doc = json::Value::object();
    // Vehicles is a child of FX and each group has its own exposed volume. The sources play into
    // Vehicles while the test turns down FX, so silence can reach them only through the parent
    // group.
    doc.set("exposed", json::Value::object().set("vFX", 0).set("vVehicles", 0));
    json::Value groups = json::Value::emptyArray();
    groups.push(json::Value::object().set("name", "FX").set("volume", "vFX"));
    groups.push(json::Value::object().set("name", "Vehicles").set("parent", "FX").set("volume", "vVehicles"));
    doc.set("groups", std::move(groups));
    const auto mixer = AudioMixer::fromJson(doc, "MainAudioMixer");
    for (AudioSource* s : {&engineSource(), &sirenSource()}) {
        s->mixer = AssetRef<AudioMixer>(std::string(), mixer);
        s->mixerGroup = "Vehicles";
    }
    vehicle->startEngine();
    vehicle->setPlayerControl(true);
    run(0.2f);
    // The gain is checked above zero first, so that the zeros below come from the switch and not
    // from a loop that never sounded.
    EXPECT_GT(gainOf(engineSource()), 0.f);
    mixer->setFloat("vFX", -80.f);  // what the menu's sound switch writes when turned off
    run(0.1f);
    // Exactly zero is wanted: -80 dB converted plainly is a gain of 0.0001, so the bottom of the
    // scale has to count as full silence.
    EXPECT_EQ(gainOf(engineSource()), 0.f);
    EXPECT_EQ(gainOf(sirenSource()), 0.f);
    // Muting does not stop the source, unlike a pause, so its place in the loop keeps moving.
    EXPECT_TRUE(sirenSource().isPlaying()) << "muted, still on the clock";
}

// The tank run's road: it runs towards the tank at `speed` units a second of game time.
class RunningRoad : public Behaviour {
public:
    float speed = 0.f;
    // Moves by scaled time, so a time scale of 2 carries the road twice as far in each real frame.
    void update() override { transform().translate({0.f, 0.f, -speed * Time::deltaTime()}); }
};

// A tank has no vehicle controller: it steers sideways while the road runs under it, and its
// note follows the speed it makes over the road.
class TankNoteTest : public LevelSoundsTest {
protected:
    void SetUp() override {
        LevelSoundsTest::SetUp();
        road = GameObject::create("Road").addComponent<RunningRoad>();
        tank = &GameObject::create("Tank");
        GameObject& sounds = GameObject::create("Sounds", &tank->transform());
        note = sounds.addComponent<vehicleSounds>();
        note->engine = &loop(sounds);
        // With no vehicle controller to ask, the speed has to come from the tank's movement
        // relative to this transform.
        note->ground = &road->transform();
        // In km/h: 72 is 20 units a second.
        note->topSpeed = 72.f;
    }
    AudioSource& engineSource() const { return *note->engine; }
    RunningRoad* road = nullptr;
    GameObject* tank = nullptr;
    vehicleSounds* note = nullptr;
};

TEST_F(TankNoteTest, ThePitchAndVolumeRiseWithTheRoadsSpeedAndTheBoostsClock) {
    run(0.5f);
    ASSERT_TRUE(engineSource().isPlaying()) << "the tank's engine runs while the tank is there";
    EXPECT_NEAR(engineSource().pitch(), note->idlePitch, 0.02f) << "the road stands still: idling";
    EXPECT_NEAR(note->speed(), 0.f, 0.01f);
    struct Case { const char* what; float roadSpeed; float timeScale; float kmh; };
    // Speeds are units a second times 3.6: 8 gives 28.8 and 14 gives 50.4. The boosted case is 14
    // x 2 x 3.6 = 100.8, which comes out only if the distance is divided by real time; divided by
    // scaled time it would stay at 50.4.
    const Case cases[] = {
        {"the run starts", 8.f, 1.f, 28.8f},
        {"the road has sped up", 14.f, 1.f, 50.4f},
        {"the boost runs the clock twice as fast", 14.f, 2.f, 100.8f},
    };
    float pitch = engineSource().pitch(), volume = engineSource().volume();
    for (const Case& c : cases) {
        road->speed = c.roadSpeed;
        Time::setTimeScale(c.timeScale);
        // Two seconds let the reading settle to within 5% of the true speed before it is compared.
        run(2.f);
        EXPECT_NEAR(note->speed(), c.kmh, 0.05f * c.kmh) << c.what;
        EXPECT_GT(engineSource().pitch(), pitch + 0.05f) << c.what;
        EXPECT_GT(engineSource().volume(), volume) << c.what;
        pitch = engineSource().pitch();
        volume = engineSource().volume();
    }
    // The last case made 100.8 km/h against a top speed of 72, so the pitch must be capped and not
    // carried on in proportion.
    EXPECT_NEAR(pitch, note->topPitch, 0.02f) << "past the top speed the note stays at the top";
    Time::setTimeScale(1.f);
    road->speed = 0.f;
    run(3.f);
    EXPECT_NEAR(engineSource().pitch(), note->idlePitch, 0.05f) << "the road stopped at the end of the run";
}

TEST_F(TankNoteTest, SteeringCountsAndAJumpBackToTheStartIsNoSpeed) {
    road->speed = 8.f;
    run(2.f);
    const float ahead = note->speed();
    // Steering across at 3 units a second as well: the speed over the road is the diagonal.
    for (int i = 0; i < 60; ++i) {
        tank->transform().translate({3.f * kFrame, 0.f, 0.f});
        run(kFrame);
    }
    // The diagonal of 8 and 3 is about 8.54 units a second, or 30.8 km/h. Ahead alone is 28.8,
    // further off than the 0.5 allowed, so a note that ignored steering would fail.
    EXPECT_NEAR(note->speed(), std::hypot(8.f, 3.f) * 3.6f, 0.5f) << "ahead alone " << ahead;
    const float pitch = engineSource().pitch();
    // By now the road has run about 24 units and the tank has moved 3 aside. Undoing that within
    // one frame would read as more than 5000 km/h if it were taken for movement.
    tank->transform().setPosition({0.f, 0.f, 0.f});  // put back after a loss
    road->transform().setPosition({0.f, 0.f, 0.f});
    run(kFrame);
    EXPECT_LT(note->speed(), 40.f) << "a teleport is not read as a burst of speed";
    EXPECT_LE(engineSource().pitch(), pitch + 0.01f);

    // Switching the tank off takes its child with the sounds along. Once it is back the engine
    // must start again with no call from the test.
    tank->setActive(false);  // the tank is lost
    run(0.1f);
    EXPECT_FALSE(engineSource().isPlaying());
    tank->setActive(true);
    run(0.1f);
    EXPECT_TRUE(engineSource().isPlaying()) << "back for the second chance";
}

class FireCrackleTest : public LevelSoundsTest {
protected:
    void SetUp() override {
        LevelSoundsTest::SetUp();
        ui::registerTypes();
        bar = GameObject::create("FireBar").addComponent<Image>();
        GameObject& fire = GameObject::create("FireParts");
        crackle = fire.addComponent<fireCrackle>();
        crackle->bar = bar;
        crackle->source = &loop(fire, 2.f);
    }
    Image* bar = nullptr;
    fireCrackle* crackle = nullptr;
};

TEST_F(FireCrackleTest, TheCrackleFollowsTheFireBarAndIsSilentWhenTheFireIsOut) {
    struct Case { float fill; bool playing; float volume; };
    // The expected volume is 0.25 + 0.75 x fill: 0.5 gives 0.625 and 0.2 gives 0.4. At 0.01 the
    // fire already counts as out, though the bar is not quite empty. The last case comes after
    // silence, so the loop must also start again when the fire returns.
    for (const Case c : {Case{0.5f, true, 0.625f}, Case{1.f, true, 1.f}, Case{0.2f, true, 0.4f}, Case{0.01f, false, 0.f},
                         Case{0.f, false, 0.f}, Case{0.3f, true, 0.475f}}) {
        bar->setFillAmount(c.fill);
        run(0.05f);
        EXPECT_EQ(crackle->source->isPlaying(), c.playing) << "fill " << c.fill;
        if (c.playing) {
            EXPECT_NEAR(crackle->source->volume(), c.volume, 1e-4f) << "fill " << c.fill;
            // No mixer is set on this source, so the device's gain must equal the source's volume.
            EXPECT_NEAR(gainOf(*crackle->source), c.volume, 1e-4f) << "what the device is told, fill " << c.fill;
        }
    }
}

class WalkerStepsTest : public LevelSoundsTest {
protected:
    void SetUp() override {
        LevelSoundsTest::SetUp();
        walker = &GameObject::create("Walker");
        steps = walker->addComponent<footsteps>();
        GameObject& feet = GameObject::create("Feet", &walker->transform());
        auto* s = feet.addComponent<AudioSource>();
        s->playOnAwake = false;
        // The length matters to the running check: at 6 m/s a stride of 0.75 m takes 0.125 s, less
        // than this clip, so one step is still sounding when the next is due.
        s->setClip(AudioClip::silent("step", 0.14f));
        steps->source = s;
        frame(kFrame);
    }
    // Walks along +x at `speed` m/s for `seconds`; the steps heard on the way.
    int walk(float speed, float seconds) {
        const int before = steps->stepsTaken();
        for (int k = 0; k < static_cast<int>(seconds / kFrame + 0.5f); ++k) {
            walker->transform().setPosition(walker->transform().position() + glm::vec3(speed * kFrame, 0, 0));
            frame(kFrame);
        }
        return steps->stepsTaken() - before;
    }
    GameObject* walker = nullptr;
    footsteps* steps = nullptr;
};

TEST_F(WalkerStepsTest, StepsComeFasterAndLouderAsTheWalkerSpeedsUp) {
    EXPECT_EQ(walk(0.f, 2.f), 0) << "standing";
    // 3.15 / 0.75 is 4.2 strides, so four steps are taken and 0.15 m is carried over. The distance
    // is well clear of a whole stride, so rounding cannot change the count.
    EXPECT_EQ(walk(1.5f, 2.1f), 4) << "a stroll: 3.15 m in strides of 0.75 m";
    const float strollVolume = steps->source->volume();
    // 6.3 + 0.15 = 6.45 m is 8.6 strides, so eight steps.
    EXPECT_EQ(walk(6.f, 1.05f), 8) << "a run: 6.3 m and the 0.15 m left over";
    EXPECT_GT(steps->source->volume(), strollVolume + 0.3f);
    EXPECT_TRUE(steps->source->isPlaying());
    walker->transform().setPosition(walker->transform().position() + glm::vec3(40, 0, 0));
    frame(kFrame);
    EXPECT_EQ(walk(0.f, 0.5f), 0) << "a jump to a new place is no step";
}

TEST_F(LevelSoundsTest, EveryButtonClicksOnceIncludingHiddenOnes) {
    ui::registerTypes();
    GameObject& canvas = GameObject::create("Canvas");
    GameObject& clickObject = GameObject::create("ButtonSound");
    auto* click = clickObject.addComponent<AudioSource>();
    click->playOnAwake = false;
    click->setClip(AudioClip::silent("click", 0.05f));
    auto* pause = GameObject::create("PauseButton", &canvas.transform()).addComponent<Button>();
    GameObject& panel = GameObject::create("Panel", &canvas.transform());
    auto* resume = GameObject::create("ResumeButton", &panel.transform()).addComponent<Button>();
    // Hidden before the first frame, so the component has to find a button on an inactive panel.
    panel.setActive(false);
    GameObject& kept = GameObject::create("NewGamesCanvas");
    auto* keptButton = kept.addComponent<Button>();
    // Marked as kept across loads before the component first runs, so it must be passed over when
    // the buttons are gathered.
    GameObject::dontDestroyOnLoad(kept);
    auto* clicker = GameObject::create("Clicks").addComponent<buttonClicks>();
    clicker->source = click;
    // A button that already clicks through its own call is not given a second click.
    auto* menu = GameObject::create("MenuButton", &canvas.transform()).addComponent<Button>();
    menu->onClick.addPersistentCall(*clicker, "playButtonSound");
    frame(kFrame);
    // PauseButton and the hidden ResumeButton. MenuButton has its own call to the click, and the
    // kept button does not belong to the level.
    EXPECT_EQ(clicker->buttonsHeard(), 2);
    EXPECT_EQ(pause->click(), "");
    EXPECT_TRUE(click->isPlaying());
    // Outlasts the 0.05 s clip, so that the sound heard after the next click can only be a new
    // one.
    run(0.2f);
    EXPECT_FALSE(click->isPlaying());
    // No frame runs between showing the panel and the click, so the listener must have been added
    // while the button was still hidden.
    panel.setActive(true);
    EXPECT_EQ(resume->click(), "");
    EXPECT_TRUE(click->isPlaying()) << "a button that was hidden at the start clicks too";
    // The count leaves out the persistent call added above; zero means that the component added no
    // listener of its own, which would have played the sound twice.
    EXPECT_EQ(menu->onClick.listenerCount(), 0u);
    EXPECT_EQ(keptButton->onClick.listenerCount(), 0u) << "a button kept across loads is the level's business no more";
}

}  // namespace
}  // namespace cf
