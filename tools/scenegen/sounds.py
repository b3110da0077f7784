"""The sounds of a gameplay scene, added after the mode's module, the effects and the look: an
engine note on every vehicle the player drives and a siren on every fire engine
(vehicleSounds; the tank's its own rumble), footsteps on the walkers (footsteps), the fire's crackle at the burning
building following the fire bar (fireCrackle), the water jets on the fire game's spray sound,
a click on every button (buttonClicks), and the ears (AudioListener) on every camera.

Every sound is routed through the main mixer (assets/mixers/MainAudioMixer.json), so the
menu's music and sound switches silence it: the level's music through "Music", effects and
the interface through "FX", engines and sirens through "Vehicles" and the fire through
"Ambience" (both under "FX", each with its own level).

    import sounds
    scene = sounds.dress(scene, mode)

Objects are found by prefab, type and id, so it works on any scene the modules write; calling
it twice adds nothing more.
"""
from scenelib import components_of as _components, has_component as _has, obj, ref, walk as _walk

MIXER = "mixers/MainAudioMixer.json"
DRIVEN = ("prefabs/fire_engine.json", "prefabs/car.json")


def _children(o):
    return o.setdefault("children", [])


def loop_source(clip, group, volume, near, far, blend=1.0):
    """An AudioSource for a loop that a game component starts and stops, heard from where it is
    (`blend` of it) at full volume within `near` metres and not at all beyond `far`."""
    return {"type": "AudioSource", "clip": clip, "playOnAwake": False, "loop": True, "volume": volume,
            "mixer": MIXER, "mixerGroup": group, "spatialBlend": blend, "minDistance": near, "maxDistance": far}


def vehicle_sounds(o, siren, tuning=None, clip="sounds/engine_loop.wav"):
    key = o.get("id") or o["name"]
    engine_id, siren_id = key + "EngineNote", key + "Siren"
    # The player's own vehicle is where the camera is: mostly flat, a little placed, so another
    # vehicle of the player's (parked) still sounds from where it stands.
    kids = [obj("EngineNote", id=engine_id, components=[
        loop_source(clip, "Vehicles", 0.35, 12, 150, blend=0.6)])]
    note = {"type": "vehicleSounds", "engine": ref(engine_id, "AudioSource")}
    note.update(tuning or {})
    if siren:
        kids.append(obj("Siren", id=siren_id, components=[
            loop_source("sounds/siren_loop.wav", "Vehicles", 0.55, 15, 250, blend=0.6)]))
        note["siren"] = ref(siren_id, "AudioSource")
    return obj("Sounds", components=[note], children=kids)


# A motorbike revs higher and lighter than a truck.
BIKE = {"idlePitch": 1.0, "topPitch": 2.6, "idleVolume": 0.3, "topVolume": 0.8, "topSpeed": 80}
# The tank has no vehicle controller: it steers while the road runs under it, so its note
# follows its speed over the road. That world is a fifth of the city's: 8 units a second at the
# start of the run read as 29, and the note tops out once the road has doubled that (and in the
# boost, whose faster clock runs the road faster).
TANK = {"ground": ref("road"), "idlePitch": 0.7, "topPitch": 1.5, "idleVolume": 0.4,
        "topVolume": 0.9, "topSpeed": 58, "response": 0.4}


def is_driven(o):
    """The vehicles the player drives: the fire engines and cars the modules place as the
    player's, and the player's bike."""
    if o.get("id") == "playerBike":
        return True
    return o.get("prefab") in DRIVEN and (str(o.get("id", "")).startswith("vehicle") or o.get("tag") == "Player")


def footstep_sounds(o):
    key = o.get("id") or o["name"]
    feet = key + "Feet"
    return obj("Feet", id=feet, components=[
        {"type": "AudioSource", "clip": "sounds/footstep.wav", "playOnAwake": False, "volume": 0.6,
         "mixer": MIXER, "mixerGroup": "FX", "spatialBlend": 0.5, "minDistance": 6, "maxDistance": 60},
        {"type": "footsteps", "walker": ref(key), "source": ref(feet, "AudioSource")}])


def route(objects):
    """Every AudioSource not yet routed goes through the main mixer: the music through "Music",
    everything else through "FX"."""
    for o in _walk(objects):
        for c in o.get("components", []):
            if c.get("type") == "AudioSource" and "mixer" not in c:
                c["mixer"] = MIXER
                c["mixerGroup"] = "Music" if c.get("clip") == "sounds/level_music.wav" else "FX"


def dress(scene, mode):
    objects = scene["objects"]
    for o in list(_walk(objects)):
        kids = o.get("children", [])
        if o.get("id") == "tank" and mode == "tank" and not any(k.get("name") == "Sounds" for k in kids):
            _children(o).append(vehicle_sounds(o, siren=False, tuning=TANK, clip="sounds/tank_engine_loop.wav"))
        if is_driven(o) and not any(k.get("name") == "Sounds" for k in kids):
            _children(o).append(vehicle_sounds(o, siren=o.get("prefab") == "prefabs/fire_engine.json",
                                               tuning=BIKE if o.get("id") == "playerBike" else None))
        if o.get("prefab") == "prefabs/walker.json" and not any(k.get("name") == "Feet" for k in kids):
            _children(o).append(footstep_sounds(o))
        if _has(o, "Camera") and not _has(o, "AudioListener"):
            _components(o).append({"type": "AudioListener"})
        for c in o.get("components", []):
            if c.get("type") == "fireExtgCanvas":
                # The fire game's spray sound is the hose.
                for s in _walk([o]):
                    if s.get("id") == "spraySound":
                        s["components"][0]["clip"] = "sounds/water_jet_loop.wav"
    fire = next((o for o in _walk(objects) if o.get("id") == "fireParts"), None)
    if fire is not None and not _has(fire, "fireCrackle"):
        _components(fire).append(loop_source("sounds/fire_crackle_loop.wav", "Ambience", 1.0, 10, 140))
        _components(fire).append({"type": "fireCrackle", "bar": ref("fireBar", "Image"), "source": ref("fireParts", "AudioSource")})
    if not any(o.get("name") == "ButtonClicks" for o in objects):
        objects.append(obj("ButtonClicks", components=[{"type": "buttonClicks", "source": ref("click", "AudioSource")}]))
    route(objects)
    return scene
