"""The checkpoint mode's gameplay scene: the open city with dustbins along its streets, one
car, the pick-up checkpoint and the recycling yard's drop checkpoint, the guidance arrow over
the car, and the run's HUD (score, saved cash, the pick-up and extra-time banners).

Level 1 is the pick-up run (180 s), level 2 the pick-up-and-drop run (220 s, every drop adds
time). Neither has a finish: the clock ends the run and the score is the number of pick-ups.
Each checkpoint is a trigger volume whose anyTrigger calls checkpoints_game.inTrigger when the
car (tagged "Player") drives in.

The driving rig (car, cameras, hand-over) and the HUD helpers are shared with switch.py.
"""
import city
import guide
import shops
from city import street
from scenelib import obj, ref, box, find, component, panel_title

CAR_RIDE = 0.9        # height of the car's centre standing on its wheels
TRIGGER_LAYER = 2     # markers: kept out of the driving camera's line of sight
SKY = [0.55, 0.72, 0.9]

# A dustbin stands on the pavement this far from its road's centreline, its right axis towards
# the road: the checkpoint 5 m to its right (and 1.2 m ahead) is then on the road itself.
BIN_FROM_CENTRE = 5.8

# (road, street number, block k between street k and k + 1, side, along the block 0..1).
# RoadX<n> runs along x at z = street(n); RoadZ<n> along z at x = street(n).
DUSTBINS = [
    ("X", 1, 0, "north", 0.5), ("X", 1, 4, "south", 0.3), ("X", 2, 2, "north", 0.6), ("X", 2, 6, "south", 0.5),
    ("X", 3, 1, "south", 0.4), ("X", 3, 5, "north", 0.6), ("X", 4, 0, "north", 0.5), ("X", 4, 3, "south", 0.5),
    ("X", 5, 2, "south", 0.3), ("X", 5, 6, "north", 0.6), ("X", 6, 1, "north", 0.5), ("X", 6, 4, "south", 0.4),
    ("Z", 1, 2, "east", 0.5), ("Z", 1, 5, "west", 0.4), ("Z", 2, 0, "west", 0.6), ("Z", 3, 4, "east", 0.5),
    ("Z", 4, 1, "east", 0.4), ("Z", 4, 6, "west", 0.5), ("Z", 5, 3, "west", 0.6), ("Z", 6, 0, "east", 0.5),
    ("Z", 6, 5, "east", 0.3), ("Z", 7, 2, "west", 0.5),
]
# Yaw (degrees) that turns a dustbin's right axis (+x at yaw 0) towards the road.
RIGHT_TOWARDS_ROAD = {"north": 90.0, "south": 270.0, "east": 180.0, "west": 0.0}

# The recycling yard: a lot by the middle of the city, its gate on RoadX3.
YARD_LOT = (3, 3, 0, 0)
YARD_GATE = (-14.0, street(3))
CAR_START = ((-70.0, street(3)), 90.0)

LEVELS = [
    dict(time=180, text="Garbage run: drive to the marked dustbin, stop while it is emptied, and collect as many "
                        "as you can before the clock runs out."),
    dict(time=220, text="Recycling run: empty each marked dustbin and bring the load to the recycling yard. "
                        "Every drop pays more and adds time to the clock."),
]


def dustbin_place(road, n, k, side, along):
    """Where the dustbin stands (x, z) and its yaw."""
    run = street(k) + city.ROAD_WIDTH / 2 + along * city.BLOCK
    off = BIN_FROM_CENTRE if side in ("north", "east") else -BIN_FROM_CENTRE
    if road == "X":
        return (run, street(n) + off), RIGHT_TOWARDS_ROAD[side]
    return (street(n) + off, run), RIGHT_TOWARDS_ROAD[side]


def dustbin(idx, place):
    (x, z), yaw = dustbin_place(*place)
    green = {"color": [0.16, 0.42, 0.2]}
    return obj("Dustbin%02d" % idx, tag="dustbin", position=(x, 0.0, z), rotation=(0, yaw, 0), children=[
        obj("Bin", position=(0, 0.6, 0), scale=(1.0, 1.2, 1.0), components=[
            {"type": "MeshRenderer", "mesh": "cylinder", "materials": [green]}]),
        obj("Lid", position=(0, 1.25, 0), scale=(1.1, 0.1, 1.1), components=[
            {"type": "MeshRenderer", "mesh": "cylinder", "materials": [{"color": [0.1, 0.25, 0.12]}]}])])


def checkpoint_volume(name, id_, position, target, component_type, method, colour, active=None):
    """A drive-in marker: a trigger volume that calls `method` when the player's vehicle enters."""
    x, z = position
    return obj(name, id=id_, layer=TRIGGER_LAYER, active=active, position=(x, 0.0, z), components=[
        box((8, 4, 8), trigger=True),
        {"type": "anyTrigger", "trigFunction": [{"target": target, "component": component_type, "method": method}]}],
        children=[obj("Glow", position=(0, 0.05, 0), scale=(7, 0.1, 7), components=[
                      {"type": "MeshRenderer", "mesh": "cylinder", "materials": [{"color": colour}]}]),
                  # Tall enough to be seen over the roofs.
                  obj("Beam", position=(0, 20, 0), scale=(0.8, 40, 0.8), components=[
                      {"type": "MeshRenderer", "mesh": "cylinder", "materials": [{"color": colour}]}])])


# ---- the driving rig, shared with switch.py ---------------------------------------------------

def car(id_, name, position, yaw, prefab="prefabs/car.json", ride=CAR_RIDE, kinematic=False):
    x, z = position
    c = {"prefab": prefab, "id": id_, "name": name, "tag": "Player", "position": [x, ride, z], "rotation": [0, yaw, 0]}
    if kinematic:
        c["overrides"] = {"": {"Rigidbody": {"isKinematic": True}}}
    return c


def driving_rig(first_vehicle):
    """The driving cameras and the hand-over that starts the level in `first_vehicle`."""
    return [
        obj("VehicleCamera", id="vehCam", active=False, components=[
            {"type": "VehicleCamera", "distance": 11, "height": 3, "Angle": 14, "yRotation": 0, "lineOfSightMask": city.SIGHT_MASK,
             **city.CHASE},
            {"type": "Camera", "fieldOfView": 60, "clearFlags": "SolidColor", "backgroundColor": SKY,
             "farClipPlane": 800, "depth": 1}]),
        obj("CarCam1", id="carCam1", active=False, components=[{"type": "VehiclePackageCamera"}]),
        obj("Kit", components=[{"type": "controller_kit_car", "zCont": False, "startFromCar": True,
                                "carCam1": ref("carCam1"), "carCam": ref("carCam1", "VehiclePackageCamera"),
                                "vehicleCamera": ref("vehCam"), "vehicle": ref(first_vehicle)}]),
    ]


def ui_rect(anchor, pos, size):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


def label(name, text, size, colour=(1, 1, 1, 1), id_=None):
    return obj(name, id=id_, components=[stretch(), {"type": "Text", "text": text, "fontSize": size,
                                                     "alignment": "MiddleCenter", "color": list(colour)}])


def captioned(name, caption, text, colour, id_):
    """A read-out with its name at the left, as the fire run's CASH box has it."""
    return [obj(name + "Caption", components=[
                {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "anchoredPosition": [44, 0],
                 "sizeDelta": [76, 40]},
                {"type": "Text", "text": caption, "fontSize": 22, "alignment": "MiddleCenter", "color": [0.92, 0.92, 0.92, 1],
                 "raycastTarget": False}]),
            obj(name, id=id_, components=[
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [36, 0],
                 "sizeDelta": [-72, 0]},
                {"type": "Text", "text": text, "fontSize": 40, "alignment": "MiddleCenter", "color": list(colour)}])]


def hud_box(name, anchor, pos, size, children, id_=None, active=None, colour=(0, 0, 0, 0.5)):
    return obj(name, id=id_, active=active, components=[ui_rect(anchor, pos, size), {"type": "Image", "color": list(colour)}],
               children=children)


def driving_controls_only(scene):
    """The runs drive and nothing more: the joystick without the action buttons."""
    component(find(scene["objects"], "DrivingControls"), "OnScreenControls")["buttons"] = []


def set_levels(scene, levels):
    """The level controller's table: one row per level of the mode, padded to the ten levels
    the level selection offers with copies of the last row."""
    rows = [{"time": l["time"], "description": l["text"]} for l in levels]
    while len(rows) < 10:
        rows.append(dict(rows[-1]))
    gc = component(find(scene["objects"], "GameController"), "gameController")
    gc["LD"][0]["lData"] = rows


# ---- the checkpoint run -----------------------------------------------------------------------

def yard():
    x, _, z = city.lot(*YARD_LOT)
    fence = {"color": [0.25, 0.45, 0.3]}
    return obj("RecyclingYard", position=(x, 0, z), children=[
        obj("Shed", position=(0, 4, 4), scale=(20, 8, 12), components=[box(), {"type": "MeshRenderer", "mesh": "cube",
                                                                                "materials": [fence]}]),
        obj("Sign", position=(0, 9, -2.2), scale=(10, 2, 0.3), components=[
            {"type": "MeshRenderer", "mesh": "cube", "materials": [{"color": [0.95, 0.8, 0.2]}]}])])


def hud(scene):
    objects = scene["objects"]
    # The run pays into the saved cash, which its own box shows; the session counter stays 0.
    find(objects, "CashHUD")["active"] = False
    hud_ = find(objects, "HUD")
    hud_["children"] += [
        hud_box("ScoreHUD", (1, 1), (-330, -60), (240, 70), captioned("ScoreText", "BINS", "0", (1, 1, 1, 1), "score")),
        hud_box("SavedCashHUD", (0, 1), (150, -60), (240, 70),
                captioned("SavedCashText", "CASH", "0$", (1, 0.85, 0.2, 1), "savedCash")),
        hud_box("ExtraTime", (0.5, 1), (0, -150), (360, 60), [label("ExtraTimeLabel", "+ EXTRA TIME", 36, (0.5, 1, 0.5, 1))],
                id_="extraTime", active=False),
        hud_box("AnimTruck", (0.5, 0.5), (0, 180), (560, 80), [label("AnimTruckLabel", "Emptying the dustbin...", 36)],
                id_="animTruck", active=False, colour=(0.1, 0.3, 0.15, 0.8)),
    ]


def arrow():
    """The run's pointer at the active checkpoint rides over the car; the guide draws the way
    (along the roads), so the pointer itself is not drawn."""
    return obj("Arrow", id="arrow", components=[{"type": "smoothFollowPosition", "target": ref("car"), "height": 3.2,
                                                 "heightDamping": 6}],
               children=[obj("Pointer", components=[{"type": "lookAtScript", "target": ref("cp1")}])])


def build(scene):
    set_levels(scene, LEVELS)
    # The run goes on until the clock (or the fuel) stops it: its end is a score, not a failure.
    panel_title(scene["objects"], "FailPanel", "Run over")
    panel_title(scene["objects"], "PassPanel", "Level complete")
    driving_controls_only(scene)
    hud(scene)
    world = [obj("Sun", rotation=(50, -30, 0), components=[{"type": "Light"}])]
    world += city.build_city([YARD_LOT])
    world.append(obj("Landmarks", children=[yard()]))
    world.append(obj("Dustbins", children=[dustbin(k, place) for k, place in enumerate(DUSTBINS)]))
    (cx, cz), yaw = CAR_START
    run = [
        obj("Vehicles", id="vehicles", children=[car("car", "Car", (cx, cz), yaw)]),
        checkpoint_volume("CheckPoint1", "cp1", (0, 0), "checkpoints", "checkpoints_game", "inTrigger",
                          [0.2, 0.9, 0.3, 0.55]),
        checkpoint_volume("CheckPoint2", "cp2", YARD_GATE, "checkpoints", "checkpoints_game", "inTrigger",
                          [0.2, 0.5, 1.0, 0.55]),
        arrow(),
        obj("Checkpoints", id="checkpoints", components=[{
            "type": "checkpoints_game", "checkPoint1": ref("cp1"), "checkPoint2": ref("cp2"),
            "scoreText": ref("score", "Text"), "ExtraTimeText": ref("extraTime"),
            "cashText": ref("savedCash", "Text"), "Arrow": ref("arrow"), "animTruck": ref("animTruck")}]),
    ]
    run.append(city.recovery(scene["objects"], ["car"], ["cp1", "cp2"]))
    guide_world, guide_hud = guide.objects(markers=[ref("cp1"), ref("cp2")], players=[ref("vehicles")])
    find(scene["objects"], "HUD")["children"].extend(guide_hud)
    scene["objects"] = world + scene["objects"] + run + driving_rig("car") + guide_world
    return scene


def level_selection(scene):
    """This mode's level selection: its own vehicles, and no extinguishers to choose."""
    shops.name_vehicles(scene, 'CHOOSE YOUR TRUCK', ['Bin Lorry', 'Skip Truck', 'Compactor', 'Roll-off Hauler'])
    return shops.without_items(scene)
