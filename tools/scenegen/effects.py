"""Scene effects for the scene modules: small builders that return component dicts or whole
objects using the effect components of game/actors (emergency lights, blinking and pulsing
texts, rotating pick-ups, spinning wheels, random vehicle looks, look-at, tweens) and the
development aids.

Every function returns fresh dicts; ids made here start with the `id_prefix` given (or the
object's name), so two calls in one scene never clash when given different names.

    import effects
    truck["children"].append(effects.emergency_lights("RoofLights", (0, 2.2, 0.8)))
    scene["objects"].append(effects.dev_aids())
"""
import math

from scenelib import components_of as _components, has_component as _has, obj, ref, walk as _walk


def _rgb(color):
    return [round(float(c), 3) for c in color]


def _rect(anchor, position, size):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "anchoredPosition": [round(float(v), 3) for v in position],
            "sizeDelta": [round(float(v), 3) for v in size]}


def _text(text, font_size, color, alignment="MiddleCenter"):
    return {"type": "Text", "text": text, "fontSize": font_size, "color": _rgb(color),
            "alignment": alignment, "raycastTarget": False}


# ---- lights, motions and widgets -------------------------------------------------------------

def emergency_lights(name="EmergencyLights", position=(0, 2, 0), colors=((1, 0.1, 0.1), (0.1, 0.3, 1)),
                     value=0.5, size=(0.35, 0.2, 0.35), spacing=0.6):
    """A light bar: one small lamp per colour, side by side along x, lit one at a time for
    `value` seconds of real time each (emergency_light_cont), round and round."""
    lamps = []
    first = -spacing * (len(colors) - 1) / 2.0
    for i, color in enumerate(colors):
        lamps.append(obj("Lamp%d" % i, position=(first + i * spacing, 0, 0), scale=size,
                         components=[{"type": "MeshRenderer", "mesh": "cube",
                                      "materials": [{"color": _rgb(color)}]}]))
    return obj(name, position=position,
               components=[{"type": "emergency_light_cont", "value": float(value)}], children=lamps)


def blink(delay=0.0, time=1.0, on_text=True):
    """The blinking component for an object's text (blinkEffectText) or image (blinkEffect):
    after `delay` seconds the widget is switched off and on every `time` seconds."""
    return {"type": "blinkEffectText" if on_text else "blinkEffect", "delay": float(delay), "time": float(time)}


def pulse(time=0.37):
    """A continuous pulse of the object's scale by one eleventh, `time` seconds each way
    (scaleEffect). Its pause/resume/pauseStop can be bound to scene events."""
    return {"type": "scaleEffect", "time": float(time)}


def blinking_text(name, text, anchor=(0.5, 0), position=(0, 60), size=(900, 70), font_size=38,
                  color=(1, 1, 1), delay=0.0, time=0.6):
    """A screen text (for a canvas) that blinks."""
    return obj(name, components=[_rect(anchor, position, size), _text(text, font_size, color),
                                 blink(delay, time, on_text=True)])


def pulsing_text(name, text, anchor=(0.5, 0.5), position=(0, 0), size=(900, 80), font_size=44,
                 color=(1, 1, 1), time=0.37):
    """A screen text (for a canvas) that pulses in size."""
    return obj(name, components=[_rect(anchor, position, size), _text(text, font_size, color), pulse(time)])


def rotating_pickup(speed=4.0):
    """For the parent of pick-ups: every direct child turns `speed` degrees about its own up
    axis on every second frame (rotateAllChilds)."""
    return {"type": "rotateAllChilds", "speed": float(speed)}


def swinging(speed=0.1, rotation_change=5.0):
    """Turns the object `speed` degrees a frame about its up axis, reversing every
    `rotation_change` seconds (rotate_script): a sign or a searchlight sweeping."""
    return {"type": "rotate_script", "speed": float(speed), "rotationChange": float(rotation_change)}


def spinning_wheels(tire_ids, speed=8.0):
    """Spins the tires (object ids of the same scene) about their x axes (wheelGhumao)."""
    return {"type": "wheelGhumao", "tires": [ref(t) for t in tire_ids], "speed": float(speed)}


def look_at(target_id):
    """Keeps the object facing the object `target_id` (lookAtScript)."""
    return {"type": "lookAtScript", "target": ref(target_id)}


def tween(mode="move", to=(0, 0, 0), time=1.0, delay=0.0, ease="linear", loop="none", local=True, enabled=True):
    """One tween of the object to `to` (tweenGeneric): mode move, rotate or scale; ease and loop
    by the tweening package's names. With enabled=False it waits until a script enables it."""
    c = {"type": "tweenGeneric", "mode": mode, "rot": [round(float(v), 3) for v in to], "time": float(time),
         "delay": float(delay), "easeT": ease, "loopT": loop, "isLocal": bool(local)}
    if not enabled:
        c["enabled"] = False
    return c


# ---- random dressing -------------------------------------------------------------------------

def random_vehicle_look(colors, paint=None, parts=(("Body", 0),), paths_id=None):
    """For the parent of a group of traffic vehicles (randomColorsAndAssign): each vehicle gets
    one of `colors` at random on its named parts (part name, material slot), searched in the
    vehicle's first child. `paint` is the material to copy (an inline dict or a material file);
    with `paths_id` vehicle i and vehicle i + 6 are put on path i under that object."""
    c = {"type": "randomColorsAndAssign", "arraySize": len(colors), "arrayColors": [_rgb(x) for x in colors],
         "matToSearch": paint if paint is not None else {"color": [1, 1, 1]},
         "rNames": [p[0] for p in parts], "rMatIndex": [int(p[1]) for p in parts]}
    if paths_id is not None:
        c["waypointsParent"] = ref(paths_id)
    return c


def random_texture(material, textures):
    """Gives `material` (a material file or an inline dict) one of `textures` at random."""
    return {"type": "randomTexture", "mat": material, "texs": list(textures)}


def shop_paint(materials, colors=None, textures=None, fixed_index=None):
    """Paints `materials` with the entry of the vehicle picked in the shop (paintChange), or of
    `fixed_index` when given."""
    c = {"type": "paintChange", "useColor": colors is not None, "useTexture": textures is not None,
         "colors": [_rgb(x) for x in (colors or [])], "textures": list(textures or []),
         "zOpt": fixed_index is not None, "zOpt_i": int(fixed_index or 0), "mats": list(materials)}
    return c


# ---- development aids ------------------------------------------------------------------------

FRAME_RATE_CHOICES = (("default", 0), ("50", 1), ("60", 2), ("70", 3), ("80", 4), ("300", 5))


def dev_aids(on=False, id_prefix="devAids"):
    """The development aids, hidden unless switched on: a smoothed frame-rate readout (showFPS)
    at the top, the twice-a-second "FPS :n" / "Pause" label (fps3) in the top-left corner, and
    a row of frame-rate test buttons (TestFrameRateC). Shown when `on` is set here or the game
    runs with --dev-aids (devAidsSwitch); off by default."""
    p = id_prefix
    buttons = []
    for i, (label, choice) in enumerate(FRAME_RATE_CHOICES):
        buttons.append(obj("Rate_" + label, components=[
            _rect((1, 1), (-620 + i * 105, -200), (100, 50)),
            {"type": "Image", "color": [0.1, 0.1, 0.1, 0.6]},
            {"type": "Button", "onClick": [{"target": p + "_rates", "component": "TestFrameRateC",
                                            "method": "function", "arg": choice}]}],
            children=[obj("Label", components=[
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                 "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                _text(label, 20, (1, 1, 0.4))])]))
    canvas = obj("DevAidsCanvas", id=p + "_canvas", components=[
        {"type": "Canvas", "sortingOrder": 900},
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}],
        children=[obj("FPSText", id=p + "_fpsText", components=[
                      _rect((1, 1), (-340, -140), (240, 50)), _text("", 30, (1, 1, 0.4), "MiddleRight")]),
                  obj("FrameRateButtons", id=p + "_rates",
                      components=[{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                   "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                                  {"type": "TestFrameRateC"}],
                      children=buttons)])
    aids = obj("Aids", active=False, components=[
        {"type": "showFPS", "fpsText": ref(p + "_fpsText", "Text")},
        # fps3 draws in screen pixels: along the top edge, above the HUD's timer box.
        {"type": "fps3", "recc": {"x": 5, "y": 2, "width": 100, "height": 22},
         "gui1": {"fontSize": 16, "textColor": [1, 1, 0.4]}}], children=[canvas])
    switch = {"type": "devAidsSwitch"}
    if on:
        switch["on"] = True
    return obj("DevAids", components=[switch], children=[aids])


# ---- dressing a whole gameplay scene ---------------------------------------------------------

def _is_tank_pickup(o):
    # The tank run's pick-ups carry an item_t and the "item" tag; its traffic carries an item_t too,
    # but no tag.
    return o.get("tag") == "item" and _has(o, "item_t")


# The paints of the tank run's cars: one of these at random on each car's body at the start.
TRAFFIC_PAINT = ((0.85, 0.2, 0.2), (0.2, 0.45, 0.85), (0.9, 0.8, 0.2), (0.9, 0.9, 0.9), (0.3, 0.7, 0.35),
                 (0.55, 0.3, 0.7))


def _tire_ids(vehicle):
    """The ids of a vehicle's tires (its children called Tire...), giving each one an id of
    the vehicle's name when it has none."""
    ids = []
    for k in vehicle.get("children", []):
        if k.get("name", "").startswith("Tire"):
            k.setdefault("id", vehicle["name"][0].lower() + vehicle["name"][1:] + k["name"])
            ids.append(k["id"])
    return ids


def _rolling_spin(vehicle, frame_rate=60.0):
    """Degrees a frame that roll a vehicle's tires over the road at its own pace (carFwd: the
    road and the traffic's mover cancel out), for tires that stand on the road (their height
    is their radius)."""
    pace = next((c.get("speed", 0.0) for c in vehicle.get("components", []) if c.get("type") == "carFwd"), 0.0)
    radius = next(k["position"][1] for k in vehicle["children"] if k.get("name", "").startswith("Tire"))
    return round(math.degrees(pace / radius) / frame_rate, 2)


def dress(scene, mode):
    """Adds the effects that fit a gameplay scene of `mode`, and returns it: in every mode the
    development aids (hidden unless switched on, devAidsSwitch / --dev-aids); emergency lights
    on every fire engine's cab roof and turning fuel cans (fire missions); turning crates on
    the tank run's pick-ups, spinning wheels on its traffic and a random paint on its cars.
    Objects are found by prefab, tag and name, so it works on any scene the mode modules
    write; calling it twice adds nothing more."""
    objects = scene["objects"]
    for o in list(_walk(objects)):
        if o.get("prefab") == "prefabs/fire_engine.json":
            kids = o.setdefault("children", [])
            if not any(k.get("name") == "EmergencyLights" for k in kids):
                kids.append(emergency_lights("EmergencyLights", (0, 1.85, 2.8),
                                             colors=((1, 0.1, 0.1), (0.1, 0.3, 1), (1, 0.1, 0.1)),
                                             value=0.25, size=(0.45, 0.2, 0.4), spacing=0.7))
        if o.get("prefab") == "prefabs/fuel_can.json" and not _has(o, "rotateAllChilds"):
            _components(o).append(rotating_pickup(3.0))
        if mode == "tank" and _is_tank_pickup(o) and o.get("children") and not _has(o, "rotateAllChilds"):
            _components(o).append(rotating_pickup(4.0))
        # The oncoming traffic rolls at a steady pace, so a steady spin fits its wheels. (The
        # city's cars and the fire engine turn theirs with the vehicle package, by how fast they go.)
        if mode == "tank" and o.get("tag") == "traffic" and not _has(o, "wheelGhumao"):
            tires = _tire_ids(o)
            if tires:
                _components(o).append(spinning_wheels(tires, _rolling_spin(o)))
        if mode == "tank" and _has(o, "tankt_traffic") and not _has(o, "randomColorsAndAssign"):
            _components(o).append(random_vehicle_look(TRAFFIC_PAINT, parts=(("Body", 0),)))
    if not any(o.get("name") == "DevAids" for o in objects):
        objects.append(dev_aids())
    return scene
