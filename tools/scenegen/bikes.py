"""The bikes mode's gameplay scene: an open field with eight looping dirt tracks, the enemy riders
that race them and the player's bike.

What the game and the bot rely on:
- `Bikes` holds controllerBikes; its first two children are the enemy bikes (inactive until the
  controller places them), each with a path follower, a kinematic body, its health script and
  its own health bar (a slot at the top of the screen; it sits under the bike, so a bike that
  is not riding shows none), and its fall (a generic tween, enabled when the rider is down).
- `Paths` holds the eight tracks (closed loops of waypoints) in the controller's order.
- `EnemyCount` is the counter text ("0/1"); `PlayerBike` is the bike the player rides, on
  physics layer 9, the only layer whose hits count.
- The level table: gameController's rows (time + objective) and levelDesignBikes' rows (time
  limit, enemy health, enemy speed) describe the same ten levels.
"""
import math

import guide
import shops

from effects import tween
from scenelib import box, component, find, mesh, obj, panel_title, ref

HIT_LAYER = 9
FREEZE_ROLL_AND_PITCH = 16 | 64  # rigid body constraints: rotation about x and z frozen
RIDE_HEIGHT = 0.8  # an enemy's centre above the ground: its body and wheels reach down to it
FALL_ANGLES = (0, 540, 80)  # a downed enemy spins to these angles and lies on its side

# (time limit or None, enemy health, enemy speed, objective)
LEVELS = [
    (None, 1, 6.0, "A rider is tearing up the fairground track. Ram his bike three times to bring him down."),
    (None, 1, 6.5, "Another rider on the north track. Catch him and knock him off."),
    (None, 2, 7.0, "This one is tougher: six good hits bring him down."),
    (240, 2, 7.5, "Stop the rider on the west loop within four minutes."),
    (240, 2, 8.0, "The east loop rider is faster. Bring him down before time runs out."),
    (270, 3, 8.5, "A hardened rider on the big ring: keep ramming him until his health bar is empty."),
    (270, 3, 9.0, "The south track rider thinks nobody can catch him. Prove him wrong."),
    (300, 3, 9.5, "The fastest rider on the field. Ram him down before the clock stops."),
    (300, 2, 8.0, "Two riders at once! Bring both of them down."),
    (330, 2, 9.0, "The gang's last two riders. Knock them both off their bikes."),
]

# Eight closed tracks (centre x, centre z, half width, half depth, clockwise); tracks 0 to 3 and
# 4 to 7 are the two halves the two-enemy levels draw from.
TRACKS = [
    (0, 0, 40, 30, False),
    (-65, 55, 35, 25, True),
    (65, 55, 35, 25, False),
    (-65, -55, 30, 35, True),
    (65, -55, 30, 35, False),
    (0, 0, 95, 75, True),
    (0, 105, 70, 22, False),
    (0, -105, 70, 22, True),
]
WAYPOINTS = 20
PLAYER_START = (0, 1.0, -150)


def track_points(cx, cz, rx, rz, clockwise):
    pts = []
    for i in range(WAYPOINTS):
        a = 2 * math.pi * i / WAYPOINTS
        if clockwise:
            a = -a
        pts.append((cx + rx * math.cos(a), cz + rz * math.sin(a)))
    return pts


def paths():
    children = []
    for p, (cx, cz, rx, rz, cw) in enumerate(TRACKS):
        pts = track_points(cx, cz, rx, rz, cw)
        children.append(obj("Path%d" % p, children=[
            obj("WP%d_%d" % (p, i), position=(x, RIDE_HEIGHT, z)) for i, (x, z) in enumerate(pts)]))
    return obj("Paths", id="paths", children=children)


def track_surface():
    """Dirt strips under every track (looks only: the field itself is the ground)."""
    strips = []
    for p, (cx, cz, rx, rz, cw) in enumerate(TRACKS):
        pts = track_points(cx, cz, rx, rz, cw)
        for i, (x0, z0) in enumerate(pts):
            x1, z1 = pts[(i + 1) % len(pts)]
            length = math.hypot(x1 - x0, z1 - z0)
            yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
            strips.append(obj("Track%d_%d" % (p, i), position=((x0 + x1) / 2, 0.01 + 0.002 * p, (z0 + z1) / 2),
                              rotation=(0, yaw, 0), scale=(5, 0.02, length + 1.5),
                              components=[mesh("cube", (0.55, 0.42, 0.3))]))
    return obj("TrackSurface", children=strips)


def field():
    out = [
        obj("Sun", rotation=(50, -30, 0), components=[{"type": "Light"}]),
        obj("Ground", position=(0, -0.5, 0), scale=(420, 1, 420), components=[
            box(), mesh("cube", (0.36, 0.55, 0.3))]),
        track_surface(),
    ]
    # A fence of hay bales round the field keeps everybody in.
    bales = []
    for side, (x, z, sx, sz) in enumerate([(0, 205, 420, 2), (0, -205, 420, 2), (205, 0, 2, 420), (-205, 0, 2, 420)]):
        bales.append(obj("Fence%d" % side, position=(x, 1, z), scale=(sx, 2, sz),
                         components=[box(), mesh("cube", (0.85, 0.75, 0.4))]))
    out.append(obj("Fences", children=bales))
    return out


def bike_parts(prefix, body_color, rider_color):
    """Rider, frame and two wheels, drawn by the art generator's models (tools/artgen): the
    rider's leathers and the frame's fairing are white in the model and take their colour from
    the first material; the wheels keep three material slots (tyre, spokes, rim) for the run's
    paint: the tyre and spokes show the model's own colours under a white first slot, and the
    rim (its own part of the model) takes the third, the bike's colour until the run paints it."""
    wheel_mats = ["materials/model.json", {"color": [0.6, 0.6, 0.6]}, {"color": list(body_color)}]

    def drawn(path, materials):
        return {"type": "MeshRenderer", "mesh": "cube", "model": path, "materials": materials}
    return [
        obj(prefix + "Rider", id=prefix + "rider", position=(0, 0.55, -0.15),
            components=[drawn("models/bike_rider.gltf", [{"color": list(rider_color)}])]),
        obj(prefix + "Body", id=prefix + "body", position=(0, 0, 0),
            components=[drawn("models/bike_frame.gltf", [{"color": list(body_color)}])]),
        obj(prefix + "WheelFront", id=prefix + "wheel1", position=(0, -0.45, 0.7),
            components=[drawn("models/bike_wheel.gltf", wheel_mats)]),
        obj(prefix + "WheelRear", id=prefix + "wheel2", position=(0, -0.45, -0.7),
            components=[drawn("models/bike_wheel.gltf", wheel_mats)]),
    ]


def health_bar(i):
    """Top of the screen, one slot per enemy; the bar object is the fill's grandparent."""
    x = -170 if i == 0 else 170
    # Drawn under the level's canvas, so the objective and the other panels cover the bars.
    return obj("HealthCanvas%d" % i, components=[{"type": "Canvas", "sortingOrder": -1}], children=[
        obj("HealthBar%d" % i, components=[
            {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
             "anchoredPosition": [x, -150], "sizeDelta": [300, 34]}], children=[
            obj("HealthBack%d" % i, components=[
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                 "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                {"type": "Image", "color": [0.15, 0.15, 0.15, 0.85]}], children=[
                obj("HealthFill%d" % i, id="hpFill%d" % i, components=[
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                     "anchoredPosition": [0, 0], "sizeDelta": [-6, -6]},
                    {"type": "Image", "color": [0.85, 0.15, 0.1, 1], "imageType": "Filled",
                     "fillMethod": "Horizontal", "fillOrigin": 0, "fillAmount": 1}])]),
            obj("HealthLabel%d" % i, components=[
                {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                 "anchoredPosition": [0, 22], "sizeDelta": [0, 30]},
                {"type": "Text", "text": "Rider %d" % (i + 1), "fontSize": 24, "alignment": "MiddleCenter",
                 "color": [1, 1, 1, 1]}])])])


def enemy(i):
    p = "Enemy%d" % i
    return obj(p, id="enemy%d" % i, active=False, position=(0, RIDE_HEIGHT, 0), components=[
        {"type": "PathFollower", "speed": 6},
        {"type": "Rigidbody", "mass": 200, "isKinematic": True},
        box(size=(0.9, 1.6, 2.0)),
        # The fall: waits disabled until the rider is down, then spins the bike round onto its side.
        tween(mode="rotate", to=FALL_ANGLES, time=1.2, ease="easeOutQuad", local=False, enabled=False),
        {"type": "healthScript", "hp_bar": ref("hpFill%d" % i, "Image"),
         "bc": {"playerHBody": ref(p + "rider"), "body": ref(p + "body"),
                "wheel1": ref(p + "wheel1"), "wheel2": ref(p + "wheel2")}},
    ], children=bike_parts(p, (0.3, 0.3, 0.3), (0.2, 0.2, 0.2)) + [health_bar(i)])


def bikes():
    return obj("Bikes", components=[{"type": "controllerBikes", "parentWayps": ref("paths"),
                                     "lDesigner": ref("bikeLevels", "levelDesignBikes"),
                                     "veh": ref("enemyCount", "Text")}],
               children=[enemy(0), enemy(1)])


def level_design():
    rows = [{"useTime": t is not None, "time": t or 0, "health": h, "speed": s} for t, h, s, _ in LEVELS]
    return obj("BikeLevels", id="bikeLevels", components=[
        {"type": "levelDesignBikes", "levelData": rows, "tc": ref("timer", "timeController")}])


def player_bike():
    # A bike stays up on its own: it turns about the vertical only (no wheelies, no falling over
    # when a rider is rammed), and its engine pulls no harder than the two wheels can hold.
    return obj("PlayerBike", id="playerBike", layer=HIT_LAYER, position=PLAYER_START, components=[
        {"type": "Rigidbody", "mass": 300, "centerOfMass": [0, -0.45, 0], "angularDrag": 2,
         "constraints": FREEZE_ROLL_AND_PITCH},
        box(size=(0.8, 0.9, 2.1)),
        {"type": "VehicleController", "engineRunning": True, "playerControlled": True, "speedValue": 20,
         "maxSpeed": 90, "motorTorque": 1200, "brakeTorque": 4000, "maxSteerAngle": 30,
         "wheelPositions": [[-0.35, -0.25, 0.75], [0.35, -0.25, 0.75], [-0.35, -0.25, -0.75], [0.35, -0.25, -0.75]],
         "wheelRadius": 0.35, "suspensionRestLength": 0.3, "wheelFriction": 3.5}],
        children=bike_parts("Player", (0.9, 0.45, 0.05), (0.1, 0.2, 0.7)))


def camera():
    return obj("Main Camera", tag="MainCamera", position=(0, 4, -158), rotation=(15, 0, 0), components=[
        {"type": "Camera", "fieldOfView": 60, "clearFlags": "SolidColor", "backgroundColor": [0.55, 0.72, 0.9]},
        {"type": "VehicleCamera", "target": ref("playerBike"), "distance": 7, "height": 1.6, "Angle": 14,
         "smooth": 0.12, "lookAhead": 0.15, "maxLag": 15}])


def hud_counter():
    return obj("EnemyCountHUD", components=[
        {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
         "anchoredPosition": [0, -66], "sizeDelta": [220, 92]},
        {"type": "Image", "color": [0, 0, 0, 0.5]}], children=[
        obj("EnemyCountLabel", components=[
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
             "anchoredPosition": [0, -16], "sizeDelta": [0, 28]},
            {"type": "Text", "text": "RIDERS DOWN", "fontSize": 22, "alignment": "MiddleCenter",
             "color": [1, 0.85, 0.4, 1]}]),
        obj("EnemyCount", id="enemyCount", components=[
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
             "anchoredPosition": [0, -12], "sizeDelta": [0, -24]},
            {"type": "Text", "text": "0/1", "fontSize": 44, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}])])


def build(scene):
    objects = scene["objects"]
    controller = component(find(objects, "GameController"), "gameController")
    controller["LD"][0]["lData"] = [{"time": t or 0, "description": d} for t, _, _, d in LEVELS]

    # Bikes burn no fuel: the gauge is held and its bar left off the screen.
    component(find(objects, "Fuel"), "fuelHandling")["pause"] = True
    find(objects, "FuelHUD")["active"] = False

    # The level timer sits where the counter goes; the counter takes the middle, the time moves down.
    time_hud = component(find(objects, "TimeHUD"), "RectTransform")
    time_hud["anchoredPosition"] = [0, -225]
    hud = find(objects, "HUD")
    hud.setdefault("children", []).append(hud_counter())

    panel_title(objects, "PassPanel", "Riders down! Level complete")

    # The bike steers and rides on the screen's joystick alone.
    component(find(objects, "DrivingControls"), "OnScreenControls")["buttons"] = []

    objects.extend(field())
    objects.append(paths())
    objects.append(level_design())
    objects.append(bikes())
    objects.append(player_bike())
    objects.append(camera())
    # The guide points at the rider to chase, the first of the two who is riding and not down;
    # low over the bike, where its close chase view still shows it.
    guide_world, guide_hud = guide.objects(markers=[ref("enemy0"), ref("enemy1")], players=[ref("playerBike")], height=2.6)
    # The bike's view rides close: the arrow keeps the size it has from 16 m, not filling the field.
    # A rider is no spot to stop on: no hints, and no hint line on the HUD.
    guide_component = component(find(guide_world, "Guide"), "routeGuide")
    guide_component["fullSizeFrom"] = 16
    del guide_component["hintText"]
    guide_hud[:] = [o for o in guide_hud if o.get("name") != "GuideHint"]
    # The field has no roads to map: the speed goes under the distance, where the hint would be.
    component(find(guide_hud, "GuideSpeed"), "RectTransform").update(anchorMin=[1, 1], anchorMax=[1, 1], anchoredPosition=[-160, -200])
    component(find(guide_hud, "GuideSpeed"), "Text")["alignment"] = "MiddleRight"
    hud["children"].extend(guide_hud)
    objects.extend(guide_world)
    return scene


def level_selection(scene):
    """This mode's level selection: its own vehicles, and no extinguishers to choose."""
    shops.name_vehicles(scene, 'CHOOSE YOUR BIKE', ['Trail Bike', 'Enduro Bike', 'Motocross Bike', 'Rally Raider'])
    return shops.without_items(scene)
