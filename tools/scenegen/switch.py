"""The switch mode's gameplay scene: the open city, the two vehicles of the run (a car driven
first, a truck after the switch), ten levels of start placements, switch points and final
points, the level objects, the two goal markers and the hand-over overlay.

Level k uses child k-1 of "Starts", "SwitchPoints", "FinalPoints" and "LevelThings". A switch
point's rotation is the heading the car arrives with; the truck waits there facing back.
The first marker's anyTrigger calls vehicleSwitchGame.stoppedAtLocation; the hand-over
overlay (shown by the run) plays its short sequence and then calls next_2; the second marker
is tagged "trigger2", which the truck's contact rules turn into stoppedAtLocation2.
"""
import math

import city
import guide
import shops
from city import street
from checkpoint import car, checkpoint_volume, driving_controls_only, driving_rig, set_levels, stretch, TRIGGER_LAYER
from scenelib import obj, ref, box, find, panel_title

TRUCK_RIDE = 1.0
HIDDEN = (-300.0, -300.0)   # where the truck waits, off the map, until the switch

HEADING = {"east": 90.0, "west": 270.0, "north": 0.0, "south": 180.0}


# One row per level, level 1 first. A place is on a road, in the middle of a block: (road, n, k)
# is on RoadX<n> (road "X", running along x) or RoadZ<n> (road "Z", running along z), between
# streets k and k + 1. start: the car's place and heading; switch: where the truck waits, with
# the heading the car arrives with; final: where the truck is brought; text: the objective.
LEVELS = [
    dict(start=("X", 1, 1, "east"), switch=("X", 1, 3, "east"), final=("Z", 2, 2),
         text="Drive the car down the street to the depot, take the truck and bring it back up the avenue."),
    dict(start=("Z", 5, 1, "north"), switch=("Z", 5, 3, "north"), final=("X", 2, 4),
         text="Take the car north to the switch yard, then bring the truck to the south-side warehouse."),
    dict(start=("X", 6, 0, "east"), switch=("X", 6, 3, "east"), final=("Z", 1, 4),
         text="Across the north of the city to the yard, then the truck to the west end."),
    dict(start=("Z", 2, 0, "north"), switch=("Z", 2, 4, "north"), final=("X", 1, 5),
         text="Up the west avenue in the car; the truck goes on to the harbour road."),
    dict(start=("X", 3, 5, "west"), switch=("X", 3, 1, "west"), final=("Z", 6, 5),
         text="Drive west along the middle street, swap vehicles, and take the truck to the north-east corner."),
    dict(start=("Z", 6, 5, "south"), switch=("Z", 6, 1, "south"), final=("X", 5, 1),
         text="South along the east avenue to the yard, then the truck across town to the north-west."),
    dict(start=("X", 0, 1, "east"), switch=("X", 0, 5, "east"), final=("Z", 3, 5),
         text="Along the harbour road to the quay yard, then the truck up through the centre to the north."),
    dict(start=("Z", 1, 5, "south"), switch=("Z", 1, 1, "south"), final=("X", 6, 5),
         text="Down the west avenue to the yard; the truck has a long way to the north-east."),
    dict(start=("X", 5, 5, "west"), switch=("X", 5, 0, "west"), final=("Z", 7, 1),
         text="The whole way west along the north street, then the truck to the far south-east."),
    dict(start=("Z", 7, 5, "south"), switch=("Z", 7, 0, "south"), final=("X", 6, 0),
         text="South along the east edge to the harbour yard, then the truck right across the city to the north-west."),
]


def on_x(n, k, along=0.5):
    """A point on RoadX<n> (running along x), in the block between streets k and k + 1."""
    return (street(k) + city.ROAD_WIDTH / 2 + along * city.BLOCK, street(n))


def on_z(n, k, along=0.5):
    """A point on RoadZ<n> (running along z), in the block between streets k and k + 1."""
    return (street(n), street(k) + city.ROAD_WIDTH / 2 + along * city.BLOCK)


def on_road(road, n, k):
    return on_x(n, k) if road == "X" else on_z(n, k)


def placed(level):
    """A row of LEVELS with its places as points (x, z) of the city."""
    start, switch = level["start"], level["switch"]
    return dict(start=(on_road(*start[:3]), start[3]), switch=(on_road(*switch[:3]), switch[3]),
                final=on_road(*level["final"]), text=level["text"])


PLACED = [placed(level) for level in LEVELS]


def manhattan(a, b):
    return abs(a[0] - b[0]) + abs(a[1] - b[1])


def level_time(level):
    """A careful driver manages 8 m/s on average with the corners; each stage costs a stop."""
    dist = manhattan(level["start"][0], level["switch"][0]) + manhattan(level["switch"][0], level["final"])
    return int(math.ceil((50 + dist / 8) / 10.0) * 10), dist


def point(name, p, yaw=0.0):
    return obj(name, position=(p[0], 0.0, p[1]), rotation=(0, yaw, 0))


def level_things(k, level):
    """What belongs to one level only: cones at its switch point and a flag at its goal."""
    (sx, sz), _ = level["switch"]
    fx, fz = level["final"]
    orange = {"color": [1, 0.45, 0.05]}
    cones = [obj("Cone%d" % c, position=(sx + dx, 0.4, sz + dz), scale=(0.5, 0.8, 0.5), components=[
        {"type": "MeshRenderer", "mesh": "cylinder", "materials": [orange]}])
        for c, (dx, dz) in enumerate([(6.5, 6.5), (-6.5, 6.5), (6.5, -6.5), (-6.5, -6.5)])]
    flag = obj("GoalFlag", position=(fx + 6.5, 0, fz + 6.5), children=[
        obj("Pole", position=(0, 3, 0), scale=(0.2, 6, 0.2), components=[
            {"type": "MeshRenderer", "mesh": "cylinder", "materials": [{"color": [0.8, 0.8, 0.8]}]}]),
        obj("Cloth", position=(0.9, 5.3, 0), scale=(1.6, 1, 0.05), components=[
            {"type": "MeshRenderer", "mesh": "cube", "materials": [{"color": [0.9, 0.1, 0.1]}]}])])
    return obj("Level%d" % (k + 1), children=cones + [flag])


def hand_over(scene):
    """The overlay shown while the vehicles change hands; its sequence ends in next_2. It sits
    on the canvas beside the HUD, which the hand-over hides, and under the panels."""
    canvas = find(scene["objects"], "Canvas")
    keys = obj("HandOverKeys", id="handOverKeys", components=[
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, -60],
         "sizeDelta": [90, 90]}, {"type": "Image", "color": [1, 0.85, 0.2, 1]}])
    overlay = obj("HandOverCutscene", id="handOver", active=False, components=[
        stretch(), {"type": "Image", "color": [0.03, 0.05, 0.1, 0.92]},
        {"type": "cutscene_1", "afterCutscene": [{"target": "switchRun", "component": "vehicleSwitchGame", "method": "next_2"}],
         "transes": [{"go": ref("handOverKeys"), "eType": "easeInOutSine", "mode": "scale", "rot": [1.4, 1.4, 1], "time": 1.5},
                     {"go": ref("handOverKeys"), "eType": "easeInOutSine", "mode": "scale", "rot": [1, 1, 1], "time": 1.5}]}],
        children=[obj("HandOverText", components=[
            {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, 60],
             "sizeDelta": [1000, 80]},
            {"type": "Text", "text": "Switching vehicles: the truck is ready", "fontSize": 44, "alignment": "MiddleCenter",
             "color": [1, 1, 1, 1]}]), keys])
    kids = canvas["children"]
    kids.insert(next(k for k, o in enumerate(kids) if o.get("name") == "Panels"), overlay)


def build(scene):
    set_levels(scene, [{"time": level_time(l)[0], "text": l["text"]} for l in PLACED])
    # Every level runs against the clock from the start: the level set-up starts the timer (and
    # shows it) with the limit the level controller seeded.
    scene["objects"].append(obj("LevelSetUp", components=[{"type": "levelDesignerGeneric", "levelData": [
        {"useTime": True, "time": level_time(l)[0]} for l in PLACED]}]))
    panel_title(scene["objects"], "PassPanel", "Delivered! Level complete")
    driving_controls_only(scene)
    hand_over(scene)
    world = [obj("Sun", rotation=(50, -30, 0), components=[{"type": "Light"}])]
    world += city.build_city()
    (sx, sz), heading = PLACED[0]["start"]
    vehicles = obj("Vehicles", id="vehicles", children=[
        car("vehicle0", "Car", (sx, sz), HEADING[heading]),
        car("vehicle1", "Truck", HIDDEN, 0.0, prefab="prefabs/fire_engine.json", ride=TRUCK_RIDE, kinematic=True)])
    run = [
        vehicles,
        obj("Starts", id="starts", children=[point("Start%d" % (k + 1), l["start"][0], HEADING[l["start"][1]])
                                             for k, l in enumerate(PLACED)]),
        obj("SwitchPoints", id="switchPoints", children=[point("Switch%d" % (k + 1), l["switch"][0], HEADING[l["switch"][1]])
                                                         for k, l in enumerate(PLACED)]),
        obj("FinalPoints", id="finalPoints", children=[point("Final%d" % (k + 1), l["final"]) for k, l in enumerate(PLACED)]),
        obj("LevelThings", id="levelThings", children=[level_things(k, l) for k, l in enumerate(PLACED)]),
        checkpoint_volume("CheckCyl1", "cyl1", PLACED[0]["switch"][0], "switchRun", "vehicleSwitchGame",
                          "stoppedAtLocation", [1.0, 0.75, 0.1, 0.55]),
        # Out of the world until the second stage moves it to the level's final point.
        obj("CheckCyl2", id="cyl2", tag="trigger2", layer=TRIGGER_LAYER, position=(0, -60, 0),
            components=[box((8, 4, 8), trigger=True)],
            children=[obj("Glow", position=(0, 0.05, 0), scale=(7, 0.1, 7), components=[
                          {"type": "MeshRenderer", "mesh": "cylinder", "materials": [{"color": [0.9, 0.15, 0.15, 0.55]}]}]),
                      obj("Beam", position=(0, 20, 0), scale=(0.8, 40, 0.8), components=[
                          {"type": "MeshRenderer", "mesh": "cylinder", "materials": [{"color": [0.9, 0.15, 0.15, 0.55]}]}])]),
        obj("SwitchRun", id="switchRun", components=[{
            "type": "vehicleSwitchGame", "vehicles_": [ref("vehicle0"), ref("vehicle1")], "cutscene_go": ref("handOver"),
            "TransformsLevelStart": ref("starts"), "TransformsA": ref("switchPoints"), "TransformsB": ref("finalPoints"),
            "TransformsLevelThings": ref("levelThings"), "checkCyl1": ref("cyl1"), "checkCyl2": ref("cyl2")}]),
    ]
    run.append(city.recovery(scene["objects"], ["vehicle0", "vehicle1"], ["cyl1", "cyl2"]))
    guide_world, guide_hud = guide.objects(markers=[ref("cyl2"), ref("cyl1")], players=[ref("vehicles")])
    find(scene["objects"], "HUD")["children"].extend(guide_hud)
    scene["objects"] = world + scene["objects"] + run + driving_rig("vehicle0") + guide_world
    return scene


def level_selection(scene):
    """This mode's level selection: its own vehicles, and no extinguishers to choose."""
    shops.name_vehicles(scene, 'CHOOSE YOUR CAR', ['City Car', 'Estate Car', 'Pick-up', 'Sports Car'])
    return shops.without_items(scene)


def summary():
    for k, l in enumerate(PLACED):
        t, d = level_time(l)
        print("level %2d: %4.0f m, %d s" % (k + 1, d, t))


if __name__ == "__main__":
    summary()
