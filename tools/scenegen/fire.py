"""The fire mode's gameplay scene: the open city, the mission cast (walkers, the fire engine and
the chief's car, cameras, markers), the ten fire levels as children of the mission controller,
their cutscenes, dialogue banners, pedestrians, and the fire phase with its controls.

Level k's script is child k-1 of "TaxiFlow"; everything a single level needs (its start and
marker points, doors, portals, traps, fuel cans, guides) sits under that child, so it exists
only while that level is played.
"""
import math

import city
import guide
from city import node, lot, street
from scenelib import obj, ref, box, find, component

ENGINE_RIDE = 1.0   # height of the fire engine's centre standing on its wheels
CAR_RIDE = 0.9
# Vehicles are placed 2 units above their start point, walkers 1 unit: the points sit that
# much lower so nobody drops from the sky.
LIFT_VEHICLE = 2.0
LIFT_WALKER = 1.0

TRIGGER_LAYER = 2   # markers and pick-ups: kept out of the driving camera's line of sight
CONST_RATE = 0.0005  # fire bar change per frame per unit of rate

DOOR_POINT = {0: (-3.3, -0.6, 2.6), 1: (-2.9, -0.6, 0.4)}  # the prefabs' "doorPS"
RIDE = {0: ENGINE_RIDE, 1: CAR_RIDE}

N = node


# The fire station: its bay opens south onto RoadX3, the engine waits on the road outside.
STATION_LOT = (3, 3, 0, 0)
STATION_BAY = (-14.0, -24.2)
STATION_ENGINE = ((-14.0, -35.0), 90.0)
PIER_START = ((city.PIER_X, city.QUAY_Z - 10.0), 0.0)
QUAY_ENGINE = ((city.PIER_X, street(0)), 270.0)

# Each level: objective, walkers' and vehicles' start places, the legs, where it burns and how
# hard the fire is, and the extras that live under the level's child.
#   legs: ("walk", walker, vehicle whose door to reach [, opts]) | ("drive", vehicle, [points],
#   opts) | ("none", walker); opts: cut (a cutscene when the leg is done), board (hide every
#   walker when the drive begins). A point of a drive is a crossing N(i, j) of the street grid
#   (see city.py), a place (x, z) in metres, or "front": the street in front of the fire.
#   One row per level, level 1 first.
LEVELS = [
    dict(text="The bakery on the north side is burning. Run to the engine, drive up the avenue and put the fire out.",
         walkers={0: (STATION_BAY, 180.0)}, vehicles={0: STATION_ENGINE},
         legs=[("walk", 0, 0), ("drive", 0, [N(4, 3), N(4, 6), "front"], {})],
         fire=dict(name="Bakery", lot=(4, 6, 0, 0), facing="south", start=0.45, grow=0.8, fight=2.4),
         opening=True, extras=["stationDoor"]),
    dict(text="A kitchen fire at the harbour diner: run from the pier to the engine and reach the diner before the roof catches.",
         walkers={0: PIER_START}, vehicles={0: QUAY_ENGINE},
         legs=[("walk", 0, 0), ("drive", 0, [N(3, 0)], {"cut": True}),
               ("drive", 0, [N(3, 1), N(1, 1), N(1, 0), "front"], {})],
         fire=dict(name="HarbourDiner", lot=(1, 0, 0, 0), facing="south", start=0.5, grow=0.9, fight=2.3),
         extras=["pierRadio"]),
    dict(text="Take the engine to the station, pick up the crew, then stop the blaze at the school gym.",
         walkers={0: ((98.0, -58.0), 200.0), 1: ((-6.0, -28.6), 180.0)}, vehicles={0: ((105.0, -70.0), 0.0)},
         legs=[("walk", 0, 0), ("drive", 0, [N(5, 3), (-14.0, -35.0)], {"cut": True}),
               ("drive", 0, [N(2, 3), N(2, 5), "front"], {"board": True})],
         fire=dict(name="SchoolGym", lot=(1, 5, 1, 0), facing="east", start=0.5, grow=1.0, fight=2.2)),
    dict(text="Smoke over the old town: find the burning house and put the fire out.",
         walkers={0: ((-152.0, 52.0), 150.0)}, vehicles={1: ((-140.0, 35.0), 90.0)},
         legs=[("walk", 0, 1), ("drive", 1, [N(4, 4), N(4, 7)], {"cut": True}),
               ("drive", 1, [N(2, 7), "front"], {})],
         fire=dict(name="OldTownHouse", lot=(0, 6, 1, 1), facing="north", start=0.55, grow=1.0, fight=2.0),
         extras=["footsteps"], reserve=[(1, 4, 0, 0)]),
    dict(text="The fuel depot is on fire. Get there fast; the foreman takes the hose when you arrive.",
         walkers={0: (STATION_BAY, 180.0), 2: ((182.5, -232.0), 270.0)}, vehicles={0: STATION_ENGINE},
         legs=[("walk", 0, 0), ("drive", 0, [N(5, 3), N(5, 5), N(7, 5)], {"cut": True}),
               ("drive", 0, [N(7, 1), N(6, 1), "front"], {}), ("none", 2)],
         fire=dict(name="FuelDepot", lot=(6, 0, 0, 0), facing="west", start=0.55, grow=1.1, fight=2.0),
         extras=["stationDoor", "foremanHose"]),
    dict(text="The shops by the market are burning. Take the short cut through the market arch to the engine.",
         walkers={0: ((-62.0, -137.4), 90.0)}, vehicles={0: ((-35.0, -140.0), 0.0)},
         legs=[("walk", 0, 0), ("drive", 0, [N(3, 2), N(5, 2), N(5, 3)], {"cut": True}),
               ("drive", 0, [N(7, 3), N(7, 6), N(6, 6)], {"cut": True}), ("drive", 0, [N(4, 6), "front"], {})],
         fire=dict(name="MarketShops", lot=(3, 5, 1, 1), facing="north", start=0.6, grow=1.2, fight=1.9),
         extras=["marketPortals"], reserve=[(2, 1, 1, 0), (2, 1, 1, 1)]),
    dict(text="The hospital's generator room is on fire. Mind the roadworks on the east side and reach it before the power fails.",
         walkers={0: (STATION_BAY, 180.0)}, vehicles={0: STATION_ENGINE},
         legs=[("walk", 0, 0), ("drive", 0, [N(4, 3), N(4, 0)], {"cut": True}),
               ("drive", 0, [N(6, 0), N(6, 2)], {}), ("drive", 0, [N(7, 2), N(7, 4)], {"cut": True}),
               ("drive", 0, [N(5, 4), "front"], {})],
         fire=dict(name="Hospital", lot=(4, 4, 1, 1), facing="east", start=0.6, grow=1.3, fight=1.8),
         extras=["stationDoor", "roadworks"]),
    dict(text="A warehouse fire by the rail yard: the chief drives to the crossing, then the engine crew takes over. Grab fuel on the way.",
         walkers={0: ((-210.0, -90.0), 160.0), 1: (STATION_BAY, 180.0)},
         vehicles={1: ((-200.0, -105.0), 90.0), 0: STATION_ENGINE},
         legs=[("walk", 0, 1), ("drive", 1, [N(1, 2), N(1, 4), N(3, 4)], {"cut": True}),
               ("walk", 1, 0), ("drive", 0, [N(4, 3), N(4, 1), N(6, 1)], {"cut": True}),
               ("drive", 0, [N(6, 3), N(6, 5), N(7, 5), "front"], {})],
         fire=dict(name="Warehouse", lot=(6, 5, 1, 0), facing="east", start=0.65, grow=1.4, fight=1.6),
         extras=["stationDoor", "fuelCan"], reserve=[(0, 2, 0, 0)]),
    dict(text="The hotel on the hill is burning. Race from the harbour round the west side and save the building.",
         walkers={0: PIER_START}, vehicles={0: QUAY_ENGINE},
         legs=[("walk", 0, 0), ("drive", 0, [N(2, 0), N(2, 2)], {"cut": True}),
               ("drive", 0, [N(0, 2), N(0, 5)], {}), ("drive", 0, [N(2, 5), N(2, 7)], {"cut": True}),
               ("drive", 0, [N(5, 7), N(5, 6)], {}), ("drive", 0, [N(6, 6), "front"], {})],
         fire=dict(name="Hotel", lot=(6, 6, 0, 1), facing="west", start=0.65, grow=1.5, fight=1.5),
         extras=["pierRadio"]),
    dict(text="The city hall is on fire. Race right across town and bring the fire down.",
         walkers={0: (STATION_BAY, 180.0)}, vehicles={0: STATION_ENGINE},
         legs=[("walk", 0, 0), ("drive", 0, [N(4, 3), N(4, 0), N(6, 0)], {"cut": True}),
               ("drive", 0, [N(6, 3), N(6, 6)], {}), ("drive", 0, [N(4, 6), N(4, 7)], {"cut": True}),
               ("drive", 0, [N(1, 7), N(1, 4)], {}), ("drive", 0, [N(3, 4), "front"], {})],
         fire=dict(name="CityHall", lot=(3, 4, 0, 0), facing="south", start=0.7, grow=1.6, fight=1.4),
         opening=True, extras=["stationDoor"]),
]


def xz(p):
    return (p[0], p[2]) if len(p) == 3 else p


def rotate(local, yaw):
    """A local offset turned by `yaw` degrees about the up axis (left-handed, +z forward)."""
    r = math.radians(yaw)
    x, y, z = local
    return (x * math.cos(r) + z * math.sin(r), y, -x * math.sin(r) + z * math.cos(r))


def door_point(vehicle, pos, yaw):
    off = rotate(DOOR_POINT[vehicle], yaw)
    return (pos[0] + off[0], RIDE[vehicle] + off[1], pos[1] + off[2])


def look(from_p, to_p):
    dx, dy, dz = (to_p[i] - from_p[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return (pitch, yaw, 0)


FACING = {"south": 180.0, "north": 0.0, "east": 90.0, "west": 270.0}


def front_of(i, j, a, b, facing):
    """Where a building on lot (i, j, a, b) meets the road it faces (on the centreline)."""
    x, _, z = lot(i, j, a, b)
    if facing == "south":
        return (x, street(j))
    if facing == "north":
        return (x, street(j + 1))
    if facing == "east":
        return (street(i + 1), z)
    return (street(i), z)


def point(name, p, yaw=0.0, y=0.0, children=None):
    x, z = xz(p)
    return obj(name, position=(x, y, z), rotation=(0, yaw, 0) if yaw else None, children=children)


def resolve(level, p):
    if p == "front":
        f = level["fire"]
        return front_of(*f["lot"], f["facing"])
    return xz(p)


# ---------------------------------------------------------------------------------------------
# Level extras: content that exists only while its level is played.

def station_door():
    # The door swings open in front of whoever stands in the bay facing out. The prefab's origin
    # is its hinge: here the door's east edge, the leaf turned to reach west across the doorway,
    # so that opening swings it out into the yard and to the side, clear of the way out and of
    # the camera's view past the walker.
    return {"prefab": "prefabs/door.json", "name": "StationDoor", "position": [STATION_BAY[0] + 1.3, 1.3, STATION_BAY[1] - 0.95],
            "rotation": [0, 180, 0]}


def pier_radio():
    # Walking down the pier triggers the dispatcher's radio banner.
    x, z = PIER_START[0]
    return obj("DispatchRadio", tag="assignC", layer=TRIGGER_LAYER, position=(x, 1, z + 5),
               components=[box((5, 3, 2), trigger=True)])


def footsteps(level, lvl_id):
    start = level["walkers"][0][0]
    (cx, cz), yaw = level["vehicles"][1]
    end = door_point(1, (cx, cz), yaw)
    pool = [obj("Foot%d" % k, active=False, scale=(0.35, 0.03, 0.6), position=(0, 0.05, 0),
                components=[{"type": "MeshRenderer", "mesh": "cube", "materials": ["materials/footprint.json"]}])
            for k in range(12)]
    return [
        obj("FootstepGuide", components=[{
            "type": "footsteps_agent", "navAgent": ref(lvl_id + "guide", "NavMeshAgent"),
            "listAgents": [ref(lvl_id + "guide", "NavMeshAgent")],
            "startPos": ref(lvl_id + "guideStart"), "endPos": ref(lvl_id + "guideEnd"),
            "binFoots": ref(lvl_id + "foots"), "footprintTemplate": ref(lvl_id + "footTemplate"), "timeF": 0.3}],
            children=[
                obj("GuideStart", id=lvl_id + "guideStart", position=(start[0], 0, start[1])),
                obj("GuideEnd", id=lvl_id + "guideEnd", position=(end[0], 0, end[2])),
                obj("FootstepWalker", id=lvl_id + "guide", position=(start[0], 0, start[1]),
                    components=[{"type": "NavMeshAgent", "speed": 5, "baseOffset": 0}]),
                obj("FootTemplate", id=lvl_id + "footTemplate", active=False, scale=(0.35, 0.03, 0.6),
                    components=[{"type": "MeshRenderer", "mesh": "cube", "materials": ["materials/footprint.json"]}]),
                obj("Footprints", id=lvl_id + "foots", children=pool)]),
        # Stepping off from the start sets the guide walking to the car.
        obj("GuideCue", layer=TRIGGER_LAYER, position=(start[0], 1, start[1]),
            components=[box((3, 3, 3), trigger=True), {"type": "anyTrigger", "trigFunction": [
                {"target": lvl_id + "footGuide", "component": "footsteps_agent", "method": "letsStart123"}]}]),
    ]


def foreman_hose(level):
    # The foreman appears at the depot's hose: the fire phase begins when he is there.
    (x, z), _ = level["walkers"][2]
    return obj("DepotHose", layer=TRIGGER_LAYER, position=(x, 1, z), components=[
        box((3, 3, 3), trigger=True),
        {"type": "anyTrigger", "trigFunction": [
            {"target": "flow", "component": "taxi_game_flow", "method": "activeThisPlayer", "arg": -1},
            {"target": "fireGame", "component": "fireExtGame", "method": "enableFireScene"}]}])


def market_portals(level, lvl_id):
    (sx, sz), _ = level["walkers"][0]
    return obj("MarketArches", components=[{"type": "portalScript", "listFirst": [ref(lvl_id + "archA")],
                                            "listSecond": [ref(lvl_id + "archB")]}],
               children=[
                   {"prefab": "prefabs/portal.json", "id": lvl_id + "archA", "name": "ArchA",
                    "position": [sx + 7, 1, sz], "rotation": [0, 90, 0]},
                   {"prefab": "prefabs/portal.json", "id": lvl_id + "archB", "name": "ArchB",
                    "position": [sx + 19, 1, sz], "rotation": [0, 90, 0]}])


def roadworks():
    # On the kerb side of RoadZ6, clear of the centreline a careful driver keeps to.
    return {"prefab": "prefabs/trap.json", "name": "Roadworks", "position": [street(6) + 3.8, 0, -140]}


def fuel_can():
    return {"prefab": "prefabs/fuel_can.json", "name": "FuelCanRailYard", "position": [105, 0, street(1)]}


def extras_of(level, k, lvl_id):
    out = []
    for e in level.get("extras", []):
        if e == "stationDoor":
            out.append(station_door())
        elif e == "pierRadio":
            out.append(pier_radio())
        elif e == "footsteps":
            fs = footsteps(level, lvl_id)
            fs[0]["id"] = lvl_id + "footGuide"
            out.extend(fs)
        elif e == "foremanHose":
            out.append(foreman_hose(level))
        elif e == "marketPortals":
            out.append(market_portals(level, lvl_id))
        elif e == "roadworks":
            out.append(roadworks())
        elif e == "fuelCan":
            out.append(fuel_can())
        else:
            raise ValueError("unknown level extra " + e)
    return out


# ---------------------------------------------------------------------------------------------
# Level scripts

def walk_way(level, w, v):
    """The heading from walker w's start to vehicle v's door: the way the walk goes."""
    (sx, sz), _ = level["walkers"][w]
    (cx, cz), yaw = level["vehicles"][v]
    dx, _, dz = door_point(v, (cx, cz), yaw)
    return math.degrees(math.atan2(dx - sx, dz - sz)) % 360.0


def start_yaw(level, w, yaw):
    """A walker who walks to a vehicle starts facing the way; the others keep their heading."""
    for leg in level["legs"]:
        if leg[0] == "walk" and leg[1] == w:
            return round(walk_way(level, w, leg[2]), 1)
    return yaw


def level_child(level, k):
    lvl_id = "L%d_" % (k + 1)
    points = []
    starts = []
    for w, (p, yaw) in sorted(level["walkers"].items()):
        pid = lvl_id + "walker%d" % w
        points.append(point("Walker%dStart" % w, p, start_yaw(level, w, yaw), y=0.9 - LIFT_WALKER + 0.1))
        points[-1]["id"] = pid
        starts.append({"index": w, "state": "player", "pos": ref(pid), "activeInStart": False})
    for v, (p, yaw) in sorted(level["vehicles"].items()):
        pid = lvl_id + "vehicle%d" % v
        points.append(point("Vehicle%dStart" % v, p, yaw, y=RIDE[v] - LIFT_VEHICLE))
        points[-1]["id"] = pid
        starts.append({"index": v, "state": "car", "pos": ref(pid), "activeInStart": True})
    transitions = []
    for n, leg in enumerate(level["legs"]):
        kind = leg[0]
        if kind == "walk":
            transitions.append({"plyState": "player", "playerIndex": leg[1], "tType": "trigger",
                                "ogetCarTrigger": True, "oCarTriggerNumber": leg[2],
                                "setCamera": True, "cameraYaw": round(walk_way(level, leg[1], leg[2]), 1)})
        elif kind == "none":
            transitions.append({"plyState": "player", "playerIndex": leg[1], "tType": "none"})
        else:
            _, vehicle, pts, opts = leg
            spots = [resolve(level, p) for p in pts]
            subs = [point("Sub%d" % s, (x - spots[0][0], z - spots[0][1])) for s, (x, z) in enumerate(spots[1:])]
            mid = lvl_id + "leg%d" % n
            marker = point("Leg%d" % n, spots[0], children=subs)
            marker["id"] = mid
            points.append(marker)
            t = {"plyState": "car", "playerIndex": vehicle, "tType": "trigger", "trigger_go": ref(mid)}
            if opts.get("cut"):
                t["cutscenePlay"] = True
            if opts.get("board"):
                t["disablePreviousPlayer"] = True
            transitions.append(t)
    script = {"type": "levelTransFlyTaxi", "cutsceneInStart": bool(level.get("opening")),
              "startPositions": starts, "transitions": transitions}
    return obj("Level%d" % (k + 1), active=False, components=[script],
               children=[obj("Points", children=points)] + extras_of(level, k, lvl_id))


def cutscene_list(level, k):
    f = level["fire"]
    bx, _, bz = lot(*f["lot"])
    target = (bx, 8.0, bz)
    views = []
    if level.get("opening"):
        views.append(target)
    for leg in level["legs"]:
        if leg[0] == "drive" and leg[3].get("cut"):
            views.append(target)
    # The camera hangs over the road the building faces, a little to one side (the other side
    # for every other cutscene): over open road nothing stands between it and the fire.
    fx, fz = front_of(*f["lot"], f["facing"])
    out = math.radians(FACING[f["facing"]])
    ox, oz = math.sin(out), math.cos(out)
    cuts = []
    for c, t in enumerate(views):
        side = 24.0 if c % 2 else -24.0
        cam = (fx + 3 * ox + side * oz, 13.0, fz + 3 * oz - side * ox)
        cuts.append(obj("Cut%d" % c, active=False,
                        children=[obj("CamPoint", position=cam, rotation=look(cam, t))]))
    return obj("CutLevel%d" % (k + 1), children=cuts)


def burning_building(level, k):
    f = level["fire"]
    x, _, z = lot(*f["lot"])
    h = 14.0 + 2 * k
    return obj("Burning" + f["name"], id="burn%d" % (k + 1), position=(x, 0, z), rotation=(0, FACING[f["facing"]], 0),
               children=[
                   obj("Walls", position=(0, h / 2, 0), scale=(20, h, 18),
                       components=[box(), {"type": "MeshRenderer", "mesh": "cube", "materials": [city.FACADES[k % len(city.FACADES)]]}]),
                   obj("Sign", position=(0, 3.5, 9.1), scale=(8, 1.2, 0.2),
                       components=[{"type": "MeshRenderer", "mesh": "cube", "materials": ["materials/beacon.json"]}])])


def station():
    i, j, a, b = STATION_LOT
    h = 9.0
    red = {"type": "MeshRenderer", "mesh": "cube", "materials": ["materials/fire_engine_red.json"]}
    return obj("FireStation", children=[
        obj("Hall", position=(-14, h / 2, -12), scale=(24, h, 20), components=[box(), red]),
        obj("WestWing", position=(-21.5, h / 2, -24), scale=(9, h, 4), components=[box(), red]),
        obj("EastWing", position=(-6.5, h / 2, -24), scale=(9, h, 4), components=[box(), red]),
        obj("BayRoof", position=(-14, h - 1, -24), scale=(6, 2, 4), components=[box(), red]),
    ])


# ---------------------------------------------------------------------------------------------
# Cast, cameras, markers

def walker(i, active=True):
    # The crews tell apart by their helmets (tools/artgen).
    bodies = ["models/firefighter_body.gltf", "models/firefighter_body_white.gltf", "models/firefighter_body_red.gltf"]
    w = {"prefab": "prefabs/walker.json", "id": "walker%d" % i, "name": "Walker%d" % i,
         "position": [city.PIER_X - 1.5 + 1.5 * i, 1.0, city.QUAY_Z - 30], "overrides": {
             "": {"Character_Controller": {"ExternalCamera": ref("humanEye", "Camera")}},
             "Body": {"MeshRenderer": {"model": bodies[i]}}}}
    if not active:
        w["active"] = False
    return w


def cast():
    return [
        obj("Players", id="players", children=[walker(0), walker(1), walker(2, active=False)]),
        obj("Vehicles", id="vehicles", children=[
            {"prefab": "prefabs/fire_engine.json", "id": "vehicle0", "name": "FireEngine",
             "position": [STATION_ENGINE[0][0], ENGINE_RIDE, STATION_ENGINE[0][1]], "rotation": [0, 90, 0]},
            {"prefab": "prefabs/car.json", "id": "vehicle1", "name": "ChiefCar",
             "position": [-140, CAR_RIDE, street(5)], "rotation": [0, 90, 0]}]),
        obj("HumanCamera", id="humanCam", components=[
            {"type": "smoothFollowPosition", "height": 0, "heightDamping": 4}],
            children=[obj("Eye", id="humanEye", position=(0, 7, -10), rotation=(28, 0, 0), components=[
                {"type": "Camera", "fieldOfView": 55, "clearFlags": "SolidColor", "backgroundColor": [0.55, 0.72, 0.9],
                 "farClipPlane": 700},
                {"type": "wallDetcZ", "distance": 12, "lineOfSightMask": city.SIGHT_MASK, "smooth": 8,
                 # Walking back towards the view beside a wall lifts it over the walker.
                 "minDistance": 4.5, "maxLift": 22}])]),
        obj("VehicleCamera", id="vehCam", active=False, components=[
            # Close behind the heading through the corners (city.CHASE).
            {"type": "VehicleCamera", "distance": 11, "height": 3, "Angle": 14, "yRotation": 0, "lineOfSightMask": city.SIGHT_MASK,
             **city.CHASE},
            {"type": "Camera", "fieldOfView": 60, "clearFlags": "SolidColor", "backgroundColor": [0.55, 0.72, 0.9],
             "farClipPlane": 800, "depth": 1}]),
        obj("CarCam1", id="carCam1", active=False, components=[{"type": "VehiclePackageCamera"}]),
        obj("Kit", components=[{"type": "controller_kit_car", "zCont": False, "carCam1": ref("carCam1"),
                                "carCam": ref("carCam1", "VehiclePackageCamera"), "vehicleCamera": ref("vehCam"),
                                "vehicle": ref("vehicle0")}]),
        obj("TriggerPlayer", id="trigP", tag="trigger", layer=TRIGGER_LAYER, active=False,
            components=[box((3, 3, 3), trigger=True)],
            children=[obj("Glow", position=(0, -0.4, 0), scale=(2.4, 0.1, 2.4),
                          components=[{"type": "MeshRenderer", "mesh": "cylinder", "materials": ["materials/marker.json"]}]),
                      # Seen over the roofs from anywhere near.
                      obj("Beam", position=(0, 14, 0), scale=(0.5, 28, 0.5),
                          components=[{"type": "MeshRenderer", "mesh": "cylinder", "materials": ["materials/marker.json"]}])]),
        obj("TriggerVehicle", id="trigV", tag="trigger", layer=TRIGGER_LAYER, active=False,
            components=[box((9, 5, 9), trigger=True)],
            children=[obj("Glow", position=(0, 0.05, 0), scale=(8, 0.1, 8),
                          components=[{"type": "MeshRenderer", "mesh": "cylinder", "materials": ["materials/marker_car.json"]}]),
                      obj("Beam", position=(0, 20, 0), scale=(1, 40, 1),
                          components=[{"type": "MeshRenderer", "mesh": "cylinder", "materials": ["materials/marker_car.json"]}])]),
        obj("CutsceneCam", id="cutCam", active=False, components=[
            {"type": "Camera", "fieldOfView": 50, "clearFlags": "SolidColor", "backgroundColor": [0.55, 0.72, 0.9],
             "farClipPlane": 800, "depth": 10}]),
    ]


def outfit(n):
    """Pedestrian n's clothes: one of the outfits the art generator draws, in turn."""
    key = "abc"[n % 3]
    return {part: {"MeshRenderer": {"model": "models/pedestrian_%s_%s.gltf" % (kind, key)}}
            for part, kind in (("Body", "body"), ("ArmL", "arm"), ("ArmR", "arm"), ("LegL", "leg"), ("LegR", "leg"))}


def pedestrians(levels):
    """Pedestrians pace the pavements of blocks that no level walks through."""
    busy = set()
    for level in levels:
        for w, (p, _) in level["walkers"].items():
            busy.add(block_of(p))
        for v, (p, yaw) in level["vehicles"].items():
            d = door_point(v, p, yaw)
            busy.add(block_of((d[0], d[2])))
    routes, people = [], []
    candidates = [(0, 4, "south"), (1, 1, "east"), (2, 3, "north"), (5, 2, "west"), (4, 5, "east"), (2, 6, "south"),
                  (5, 6, "north"), (0, 0, "north")]
    n = 0
    for bi, bj, side in candidates:
        if (bi, bj) in busy:
            continue
        x0, z0 = street(bi) + city.ROAD_WIDTH / 2, street(bj) + city.ROAD_WIDTH / 2
        if side in ("south", "north"):
            z = z0 + 2 if side == "south" else z0 + city.BLOCK - 2
            ways = [(x0 + 8, z), (x0 + 30, z), (x0 + 52, z)]
        else:
            x = x0 + 2 if side == "west" else x0 + city.BLOCK - 2
            ways = [(x, z0 + 8), (x, z0 + 30), (x, z0 + 52)]
        r = len(routes)
        routes.append(obj("Route%d" % r, children=[point("W%d" % w, p) for w, p in enumerate(ways)]))
        for k in range(2):
            people.append({"prefab": "prefabs/pedestrian.json", "id": "ped%d" % n, "name": "Pedestrian%d" % n,
                           "position": [ways[k][0], 0.9, ways[k][1]],
                           "overrides": dict({"": {"citizenWanders": {"wayNum": r, "assignWayNum": True,
                                                                        "assignNum": k + 1}}}, **outfit(n))})
            n += 1
    return [
        obj("Waypoints", components=[{"type": "waypointsC"}], children=routes),
        obj("Pedestrians", components=[{"type": "updateSaving", "arrayCitizens": [
            ref("ped%d" % i, "citizenWanders") for i in range(n)]}], children=people),
    ]


def block_of(p):
    x, z = xz(p)
    return (int((x - street(0)) // city.PITCH), int((z - street(0)) // city.PITCH))


def cutscenes(levels):
    return [
        obj("Cutscenes", components=[{"type": "cutsceneController", "cam": ref("cutCam"), "levelsObjects": ref("cutLists")}]),
        obj("CutsceneLists", id="cutLists", children=[cutscene_list(l, k) for k, l in enumerate(levels)]),
    ]


def dialogues(levels):
    return obj("Dialogues", components=[{
        "type": "moduleAfterEffects", "SM": ref("sm", "soundManager"),
        "taskParticles": [ref("taskFx0"), ref("taskFx1")], "bar": ref("dialogueBar"),
        "barUI": ref("dialogueText", "Text"), "parentSimpleDialouges": ref("dialogueNodes")}],
        children=[
            obj("TaskFx0", id="taskFx0", components=[{"type": "ParticleSystem", "playOnAwake": False, "looping": False,
                                                      "burstCount": 40, "lifetime": 1.2, "startSpeed": 6, "startSize": 0.6,
                                                      "color": [1, 0.9, 0.2, 1]}]),
            obj("TaskFx1", id="taskFx1", components=[{"type": "ParticleSystem", "playOnAwake": False, "looping": False,
                                                      "burstCount": 15, "lifetime": 0.8, "startSpeed": 3, "startSize": 0.4,
                                                      "color": [1, 0.9, 0.2, 1]}]),
            obj("DialogueNodes", id="dialogueNodes", children=[obj("Level%dDialogue" % (k + 1)) for k in range(len(levels))]),
        ])


# ---------------------------------------------------------------------------------------------
# The fire phase

def ui_rect(anchor, pos, size):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


def label(text, size=30, name="Label", active=None):
    return obj(name, active=active, components=[stretch(), {"type": "Text", "text": text, "fontSize": size,
                                                            "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}])


def call(method, arg):
    return {"target": "fireScene", "component": "fireExtgCanvas", "method": method, "arg": arg}


def nozzle(i):
    x = -300 if i == 0 else -110
    spray = obj("Spray%d" % i, components=[
        ui_rect((1, 0), (x, 260), (170, 170)), {"type": "Image", "color": [0.85, 0.15, 0.1, 0.95]},
        {"type": "PointerEvents", "onPointerDown": [call("sprayFuncDown", i)], "onPointerUp": [call("sprayFuncUp", i)]}],
        # The refill's percentage over the label, each in its own half, so both read at once.
        children=[obj("Percent%d" % i, components=[ui_rect((0.5, 0.5), (0, 36), (160, 56)), {
                      "type": "Text", "text": "0%", "fontSize": 34, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}]),
                  obj("SprayHint%d" % i, components=[ui_rect((0.5, 1), (0, 40), (160, 40)),
                                                     {"type": "Text", "text": "HOLD", "fontSize": 28,
                                                      "alignment": "MiddleCenter", "color": [1, 1, 0.3, 1]}]),
                  obj("SprayLabel%d" % i, components=[ui_rect((0.5, 0.5), (0, -34), (160, 44)), {
                      "type": "Text", "text": "SPRAY", "fontSize": 26, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}]),
                  tank_gauge(i)])
    refill = obj("Refill%d" % i, components=[
        ui_rect((1, 0), (x, 90), (150, 90)), {"type": "Image", "color": [0.2, 0.45, 0.85, 0.95]},
        {"type": "Button", "onClick": [call("refillFunc", i)]}],
        children=[label("REFILL", 26, "RefillLabel%d" % i),
                  obj("RefillHint%d" % i, active=False, components=[ui_rect((0.5, 1), (0, 30), (160, 40)),
                                                                     {"type": "Text", "text": "TAP", "fontSize": 28,
                                                                      "alignment": "MiddleCenter", "color": [1, 1, 0.3, 1]}])])
    return [spray, refill]


def water_jets():
    """Per nozzle: the mist at the nozzle (switched with it by the fire controls) and the jet,
    which keeps its own drops so they still fall and land when the nozzle closes, with the
    splashes where they land and the steam where they land by the flames."""
    objects = []
    for i in range(2):
        # Low at either side in front of the building, aimed up over the street onto its front.
        objects.append(obj("SprayFx%d" % i, id="sprayFx%d" % i, active=False, position=(-3.5 + 7 * i, 4, 19),
                           rotation=(45, 180 + (6 if i == 0 else -6), 0), components=[{
                               "type": "ParticleSystem", "rate": 60, "lifetime": 0.25, "startSpeed": 6, "spread": 0.3,
                               "startSize": 0.5, "endSize": 2.2, "color": [0.85, 0.93, 1, 0.5]}]))
        objects.append(obj("Jet%d" % i, id="jet%d" % i, components=[
            {"type": "ParticleSystem", "playOnAwake": False, "rate": 150, "lifetime": 2.2, "startSpeed": 16,
             "spread": 0.035, "startSize": 0.45, "endSize": 1.5, "gravity": 9.81, "color": [0.42, 0.66, 1, 0.8],
             "endColor": [0.75, 0.88, 1, 0.5], "maxParticles": 400},
            {"type": "waterJet", "nozzle": ref("sprayFx%d" % i), "water": ref("jet%d" % i, "ParticleSystem"),
             "splash": ref("splash%d" % i, "ParticleSystem"), "steam": ref("steam%d" % i, "ParticleSystem"),
             "fire": ref("fireParts")}]))
        objects.append(obj("Splash%d" % i, id="splash%d" % i, components=[{
            "type": "ParticleSystem", "playOnAwake": False, "rate": 0, "lifetime": 0.5, "startSpeed": 3.5, "spread": 0.9,
            "startSize": 0.35, "endSize": 1.1, "gravity": 9.81, "color": [0.88, 0.95, 1, 0.8],
            "endColor": [0.95, 0.98, 1, 0], "maxParticles": 300}]))
        objects.append(obj("Steam%d" % i, id="steam%d" % i, components=[{
            "type": "ParticleSystem", "playOnAwake": False, "rate": 0, "lifetime": 1.6, "startSpeed": 2.2, "spread": 0.5,
            "startSize": 1.2, "endSize": 3.2, "gravity": -0.8, "color": [0.92, 0.93, 0.96, 0.3],
            "endColor": [0.85, 0.86, 0.9, 0], "texture": "textures/smoke_puff.png", "maxParticles": 200}]))
    return objects


def tank_gauge(i):
    """Beside spray button i: the water left in its extinguisher, climbing as it is refilled."""
    return obj("Tank%d" % i, components=[ui_rect((0, 0.5), (-22, 0), (26, 160)),
                                          {"type": "Image", "color": [0.08, 0.1, 0.16, 0.85]}],
               children=[obj("Water%d" % i, id="tankWater%d" % i, components=[
                   {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0],
                    "sizeDelta": [-8, -8]},
                   {"type": "Image", "color": [0.2, 0.55, 1, 1], "imageType": "Filled", "fillMethod": "Vertical",
                    "fillOrigin": 0, "fillAmount": 1},
                   {"type": "tankGauge", "controls": ref("fireScene", "fireExtgCanvas"), "nozzle": i,
                    "level": ref("tankWater%d" % i, "Image")}]),
                   # Named under the gauge, in the gap above the REFILL button.
                   obj("TankLabel%d" % i, components=[ui_rect((0.5, 0), (0, -14), (70, 22)), {
                       "type": "Text", "text": "WATER", "fontSize": 16, "alignment": "MiddleCenter",
                       "color": [0.75, 0.88, 1, 1], "raycastTarget": False}])])


def fire_scene():
    fx = water_jets()
    ui = obj("FireUI", id="fireUI", components=[{"type": "Canvas", "sortingOrder": 30}, stretch()], children=(
        [obj("TotalBar", id="totalBar", components=[ui_rect((0.5, 1), (0, -150), (720, 46)),
                                                     {"type": "Image", "color": [0.15, 0.15, 0.15, 0.85]}],
             children=[obj("FireBar", id="fireBar", components=[stretch(), {
                 "type": "Image", "color": [1, 0.45, 0.05, 1], "imageType": "Filled", "fillMethod": "Horizontal",
                 "fillOrigin": 0, "fillAmount": 0.5}]),
                 obj("FireLabel", components=[ui_rect((0.5, 0.5), (0, 45), (720, 40)),
                                              {"type": "Text", "text": "FIRE", "fontSize": 30, "alignment": "MiddleCenter",
                                               "color": [1, 1, 1, 1]}])])]
        + nozzle(0) + nozzle(1)
        + [obj("FireInstructions", id="fireInstructions", components=[
            ui_rect((0.5, 0.5), (0, 40), (760, 360)), {"type": "Image", "color": [0.05, 0.05, 0.08, 0.85]}],
            children=[obj("InstructionText", components=[ui_rect((0.5, 0.5), (0, 60), (700, 200)), {
                "type": "Text", "fontSize": 30, "alignment": "MiddleCenter", "color": [1, 1, 1, 1],
                "text": "Hold SPRAY (keys: Space, Shift) to fight the fire. An empty extinguisher needs REFILL taps (U, I). "
                        "Push the fire bar right down."}]),
                # The same rounded green button as the mission panel's OK.
                obj("FireOK", components=[ui_rect((0.5, 0.5), (0, -110), (260, 90)), {"type": "Image", "sprite": "sprites/button_green.png"},
                                          {"type": "Button", "onClick": [
                                              {"target": "fireScene", "component": "fireExtgCanvas", "method": "ButtonOkConfirm"}]}],
                    children=[label("OK", 34)])])]))
    return obj("FireScene", id="fireScene", active=False, components=[{
        "type": "fireExtgCanvas", "sprayButtons": [ref("spray0btn"), ref("spray1btn")],
        "refillButtons": [ref("refill0btn"), ref("refill1btn")], "sprEmpty": "sprites/button_grey.png",
        "totalBar": ref("totalBar"), "fireBar": ref("fireBar", "Image"), "sprayGParts": [ref("sprayFx0"), ref("sprayFx1")],
        "soundSpl": ref("spraySound", "AudioSource"), "constRate": CONST_RATE, "instructionPanel": ref("fireInstructions"),
        "controlsUI": ref("fireUI")}],
        children=[obj("FireView", position=(0, 10, 25), rotation=(4, 180, 0), components=[
            {"type": "Camera", "fieldOfView": 64, "clearFlags": "SolidColor", "backgroundColor": [0.45, 0.5, 0.6],
             "farClipPlane": 600, "depth": 3}]),
            obj("SpraySound", id="spraySound", components=[{"type": "AudioSource", "clip": "sounds/nitro.wav",
                                                            "playOnAwake": False, "loop": True, "volume": 0.6}])]
        + fx + [ui])


def fire_parts():
    """The fire on the burning building, in its own frame (the front faces +z, 9 m out): tongues
    of flame licking up out of the lower windows and over the roof, embers, and smoke rising
    from the roof; all of it follows the fire bar (flamesFollowBar). The flames are light that
    also covers most of the wall behind them (cover), so over a pale front they stay orange."""
    flame = {"type": "ParticleSystem", "rate": 30, "lifetime": 0.9, "startSpeed": 2.6, "spread": 0.4,
             "startSize": 4.6, "endSize": 0.4, "gravity": -3, "color": [1, 0.78, 0.4, 0.95],
             "endColor": [1, 0.22, 0.02, 0], "additive": True, "cover": 0.9, "flicker": 0.5,
             "texture": "textures/flame_atlas.png", "atlasTiles": 4, "frameRate": 14, "maxParticles": 120}
    parts = []
    for k, (x, y, z) in enumerate([(-5, 3.4, 10.8), (4, 6.9, 10.8), (-1.5, 10.4, 10.8), (6, 2.2, 10.8)]):
        parts.append(obj("Flames%d" % k, position=(x, y, z), components=[dict(flame)]))
    roof = dict(flame, rate=45, startSize=7, startSpeed=3.5, spread=0.6, lifetime=1.1, maxParticles=160)
    parts.append(obj("RoofFlames", position=(0, 15, 3), components=[roof]))
    parts.append(obj("Embers", position=(0, 12, 7), components=[{
        "type": "ParticleSystem", "rate": 18, "lifetime": 2.6, "startSpeed": 4.5, "spread": 0.6, "startSize": 0.28,
        "endSize": 0.6, "gravity": -0.6, "color": [1, 0.75, 0.25, 1], "endColor": [1, 0.2, 0, 0], "additive": True,
        "flicker": 0.8, "maxParticles": 120}]))
    smoke = {"type": "ParticleSystem", "rate": 10, "lifetime": 6, "startSpeed": 2.6, "spread": 0.3, "startSize": 4.5,
             "endSize": 3.2, "gravity": -0.5, "color": [0.12, 0.11, 0.11, 0.8], "endColor": [0.32, 0.32, 0.34, 0],
             "texture": "textures/smoke_puff.png", "maxParticles": 120}
    parts.append(obj("Smoke", position=(0, 18, 0), components=[smoke]))
    parts.append(obj("WindowSmoke", position=(2, 11.5, 10.2), components=[dict(smoke, rate=5, startSize=2.5, lifetime=4)]))
    return obj("FireParts", id="fireParts", children=parts)


def give_id(scene, name, id_):
    o = find(scene["objects"], name)
    o["id"] = id_
    return o


def set_ids_on_buttons(fire):
    for name, id_ in [("Spray0", "spray0btn"), ("Spray1", "spray1btn"), ("Refill0", "refill0btn"), ("Refill1", "refill1btn")]:
        find([fire], name)["id"] = id_


def level_time(level):
    dist, markers, cuts = 0.0, 0, 0
    prev = None
    for leg in level["legs"]:
        if leg[0] == "walk":
            markers += 1
            continue
        if leg[0] == "none":
            continue
        if prev is None:
            (px, pz), _ = level["vehicles"][leg[1]]
            prev = (px, pz)
        for p in leg[2]:
            q = resolve(level, p)
            dist += abs(q[0] - prev[0]) + abs(q[1] - prev[1])
            prev = q
            markers += 1
        cuts += 1 if leg[3].get("cut") else 0
    cuts += 1 if level.get("opening") else 0
    # A careful driver manages 8 m/s on average with the corners; each marker costs a stop and
    # the stay, each cutscene its 5 s.
    return int(math.ceil((60 + dist / 8 + 8 * markers + 6 * cuts) / 10.0) * 10), dist


def build(scene):
    levels = LEVELS
    reserved = [STATION_LOT] + [l["fire"]["lot"] for l in levels]
    for l in levels:
        reserved.extend(l.get("reserve", []))
    objects = scene["objects"]

    gc = component(find(objects, "GameController"), "gameController")
    gc["LD"][0]["lData"] = [{"time": level_time(l)[0], "description": l["text"]} for l in levels]
    # Every fire level runs against the clock from the moment it opens: the level set-up
    # starts the timer (and shows it) with the same limit the level controller seeded.
    objects.append(obj("LevelSetUp", components=[{"type": "levelDesignerGeneric", "levelData": [
        {"useTime": True, "time": level_time(l)[0]} for l in levels]}]))

    give_id(scene, "FuelHUD", "fuelHud")
    give_id(scene, "CashHUD", "cashHud")
    hud = find(objects, "HUD")
    hud["children"].append(obj("FireTimerSpot", id="fireTimerSpot", components=[ui_rect((0, 1), (150, -60), (180, 60))]))
    hud["children"].append(obj("DialogueBar", id="dialogueBar", active=False, components=[
        # Under the timer, clear of the road ahead: the banner stays up while the controls do. It
        # keeps between the fuel bar on the left and the guide's distance on the right.
        ui_rect((0.5, 1), (0, -165), (700, 64)), {"type": "Image", "color": [0.05, 0.1, 0.2, 0.85]}],
        children=[obj("DialogueText", id="dialogueText", components=[stretch(), {"type": "Text", "text": "", "fontSize": 28,
                                                                                 "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}]),
                  obj("Dispatch", components=[stretch(), {"type": "Text", "text": "Dispatch: fire crew, move out!", "fontSize": 28,
                                                          "alignment": "MiddleCenter", "color": [1, 0.9, 0.4, 1]}])]))
    guide_world, guide_hud = guide.objects(markers=[ref("trigV"), ref("trigP")], players=[ref("players"), ref("vehicles")])
    hud["children"].extend(guide_hud)
    driving = component(find(objects, "DrivingControls"), "OnScreenControls")
    driving["buttons"] = []

    fire = fire_scene()
    set_ids_on_buttons(fire)
    fire_game = obj("FireGame", id="fireGame", components=[{
        "type": "fireExtGame", "fireCObject": ref("fireScene"), "fireParts": ref("fireParts"),
        "fire_cont": ref("fireScene", "fireExtgCanvas"),
        "setting_UI": {"fuelThing": ref("fuelHud"), "cashBar": ref("cashHud"),
                       "timerUI": ref("timeHud", "RectTransform"), "newTimerPosition": ref("fireTimerSpot", "RectTransform")},
        "arrayLevels": [{"building": ref("burn%d" % (k + 1)), "startValueBar": l["fire"]["start"],
                         "reduceSpeed": l["fire"]["grow"], "incSpeed": l["fire"]["fight"]} for k, l in enumerate(levels)]}])

    flow = obj("TaxiFlow", id="flow", components=[{
        "type": "taxi_game_flow", "human_camera": ref("humanCam"), "triggerPlayer": ref("trigP"),
        "triggerVehicle": ref("trigV"), "cams_": [ref("humanCam"), ref("vehCam")],
        "players_": ref("players"), "vehicles_": ref("vehicles")}],
        children=[level_child(l, k) for k, l in enumerate(levels)])

    world = [obj("Sun", rotation=(50, -30, 0), components=[{"type": "Light"}])]
    world += city.build_city(reserved)
    world.append(obj("Landmarks", children=[station()] + [burning_building(l, k) for k, l in enumerate(levels)]))
    scene["objects"] = world + objects + [flow] + cast() + cutscenes(levels) + [dialogues(levels)] + \
        pedestrians(levels) + [fire_game, fire_parts(), fire, city.recovery(objects, ["vehicle0", "vehicle1"], ["trigV"])] + \
        guide_world
    return scene


def summary():
    for k, l in enumerate(LEVELS):
        t, d = level_time(l)
        print("level %2d: %d legs, %4.0f m driving, %d s" % (k + 1, len(l["legs"]), d, t))


if __name__ == "__main__":
    summary()
