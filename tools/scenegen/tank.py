"""The tank run's gameplay scene and its level selection.

The tank stays at the origin facing +Z and only steers sideways (local x within about -1..1);
the road (a ring of three segments) and the traffic ride on two movers that carry them towards
it. Lanes sit at x = -0.8, 0 and 0.8. Vehicles and pick-ups are a fixed set that jumps ahead
when passed, wrecked or taken; the dead zone behind the tank sends them back.

In scene 2 the extinguisher shop becomes the choice of run: its item buttons pick the sub-mode
(1 endless, 2 with armour, 3 against the clock).
"""
import shops
from scenelib import box, clone, component, find, find_by_id, mesh, obj, panel_title, ref

LANES = (-0.8, 0.0, 0.8)
SEGMENT_LENGTH = 100.0
SEGMENT_START = -15.0
START_SPEED = 8.0

# The tank mode's levels are its three runs, offered on its level selection (the extinguisher
# shop's item buttons pick sub-mode 1, 2 or 3). One row per run: its name and line on the shop
# entry, and its price.
RUNS = [
    dict(name="Endless Run", info="ram, shoot and collect: only buses and tankers hurt", price=0),
    dict(name="Armoured Run", info="every car you ram costs armour; grab health", price=1500),
    dict(name="Against the Clock", info="50 seconds on the clock, armour as in the armoured run", price=3000),
]
# The objective every level of the gameplay scene shows.
RUN_TEXT = ("Drive the tank as far as you can. Ram cars for cash, shoot buses and oil tankers "
            "with missiles, and pick up ammunition, health and nitro on the way.")

# (name, lane, distance ahead, kind): kind "car", "bus" or "oil".
TRAFFIC = [
    ("Car0", 0, 25, "car"), ("Car1", 2, 38, "car"), ("Bus0", 1, 45, "bus"), ("Car2", 1, 58, "car"),
    ("Car3", 0, 68, "car"), ("OilTanker0", 2, 74, "oil"), ("Car4", 2, 88, "car"), ("Car5", 1, 96, "car"),
    ("Bus1", 0, 104, "bus"), ("Car6", 2, 112, "car"), ("Car7", 0, 122, "car"), ("OilTanker1", 1, 128, "oil"),
    ("Car8", 2, 136, "car"),
]
# (name, lane, distance ahead, item type): 1 ammunition, 2 health, 3 nitro.
PICKUPS = [("Ammo0", 0, 52, 1), ("Medic", 2, 92, 2), ("Nitro0", 1, 116, 3), ("Ammo1", 2, 140, 1)]

CAR_COLORS = [(0.85, 0.2, 0.2), (0.2, 0.45, 0.85), (0.9, 0.8, 0.2), (0.9, 0.9, 0.9), (0.3, 0.7, 0.35)]
PICKUP_COLORS = {1: (0.95, 0.6, 0.1), 2: (0.9, 0.15, 0.2), 3: (0.2, 0.8, 0.95)}


def rect(anchor, position, size):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "anchoredPosition": list(position), "sizeDelta": list(size)}


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


def text(value, size, color=(1, 1, 1, 1), alignment="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": alignment, "color": list(color)}


def part(name, position, scale, color, kind="cube"):
    return obj(name, position=position, scale=scale, components=[mesh(kind, color)])


# The run's world is a fifth of the city's: its models (tools/artgen) are drawn in metres.
MODEL_SCALE = 0.2


def model(name, path, position=(0, 0, 0), material="materials/model.json"):
    """A part drawn by a model file, shown at the run's scale; `material` tints the whole."""
    return obj(name, position=position, scale=(MODEL_SCALE,) * 3, components=[
        {"type": "MeshRenderer", "mesh": "cube", "model": path, "materials": [material]}])


# --- the world ------------------------------------------------------------------------------

def camera():
    return obj("GameplayCamera", id="cam", tag="MainCamera", position=(0, 1.6, -3.2), rotation=(14, 0, 0),
               components=[{"type": "Camera", "fieldOfView": 60, "farClipPlane": 400, "clearFlags": "SolidColor",
                            "backgroundColor": [0.55, 0.72, 0.9]}])


def tank():
    body = [
        model("Hull", "models/tank_hull.gltf"),
        model("Turret", "models/tank_turret.gltf"),
        obj("MissileSpawn", id="missileSpawn", position=(0, 0.33, 0.75)),
    ]
    return obj("Tank", id="tank", position=(0, 0, 0), children=body, components=[
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        box((0.5, 0.4, 1.0), center=[0, 0.2, 0]),
        {"type": "playerTriggersCar"},
        {"type": "tankt_controller", "offset": 2.5, "health": 10, "rate": 1,
         "bar": ref("healthFill", "Image"), "spawnPoint": ref("missileSpawn"), "missile": ref("missileTemplate")},
    ])


def road_segment(k):
    scenery = [part("LineL", (-0.4, 0.002, SEGMENT_LENGTH / 2), (0.03, 0.01, SEGMENT_LENGTH), (0.95, 0.95, 0.9)),
               part("LineR", (0.4, 0.002, SEGMENT_LENGTH / 2), (0.03, 0.01, SEGMENT_LENGTH), (0.95, 0.95, 0.9))]
    for i in range(5):
        z = 10 + i * 20
        height = 1.5 + (i + k) % 3
        scenery.append(part("HouseL%d" % i, (-4.5, height / 2, z), (2.5, height, 3), (0.75, 0.55 + 0.05 * i, 0.45)))
        scenery.append(obj("RoofL%d" % i, position=(-4.5, height, z), rotation=(0, 90, 0), scale=(3.3, 0.8, 2.8),
                           components=[{"type": "MeshRenderer", "mesh": "cube", "model": "models/roof_pitched.gltf",
                                        "materials": ["materials/roof_tile.json" if i % 2 else "materials/roof_slate.json"]}]))
        scenery.append(model("TreeR%d" % i, "models/tree.gltf", (3.2, 0, z + 8)))
    return obj("Segment%d" % k, position=(0, 0, SEGMENT_START + k * SEGMENT_LENGTH), children=[
        part("Asphalt", (0, -0.01, SEGMENT_LENGTH / 2), (2.6, 0.02, SEGMENT_LENGTH), (0.22, 0.22, 0.24)),
        part("Verge", (0, -0.03, SEGMENT_LENGTH / 2), (40, 0.02, SEGMENT_LENGTH), (0.33, 0.5, 0.3)),
        obj("Scenery", children=scenery),
        obj("End", position=(0, 0, SEGMENT_LENGTH)),
        # Deep enough that the tank cannot skip it in one frame even at several hundred units a second.
        obj("Trigger", tag="trigger", position=(0, 0.5, 5), components=[box((6, 2, 10), trigger=True)]),
    ])


def road():
    return obj("Road", id="road", components=[
        {"type": "tankt_env_move", "forward_b": False, "speed": START_SPEED, "vect": [0, 0, 1]},
    ], children=[road_segment(k) for k in range(3)])


def tires(half_track, axles, radius, width):
    """A vehicle's tires, "Tire<axle><L|R>", that spin about their own x axis: each holds a dark
    disc (a cylinder laid along x) and a pale hub bar across it, so the turning shows."""
    out = []
    for a, z in enumerate(axles):
        for side, x in (("L", -half_track), ("R", half_track)):
            out.append(obj("Tire%d%s" % (a, side), position=(x, radius, z), children=[
                obj("Disc", rotation=(0, 0, 90), scale=(2 * radius, width / 2, 2 * radius),
                    components=[mesh("cylinder", (0.08, 0.08, 0.08))]),
                obj("Hub", scale=(width * 1.15, 1.5 * radius, 0.35 * radius),
                    components=[mesh("cube", (0.7, 0.7, 0.72))])]))
    return out


def vehicle(name, lane, z, kind, index):
    facing = (0, 180, 0)  # oncoming: their own forward points at the tank
    # The model comes first (the random paint looks for the car's "Body" in a vehicle's first
    # child); the buses and tankers keep their colours, so they read as what they are. The
    # tires are looks only: the box is what the tank hits.
    if kind == "car":
        # Three shapes of car; the paint is the run's own (white here, tinted at random).
        size, speed = (0.45, 0.4, 0.9), 1.0
        shape = ("car_saloon", "car_hatchback", "car_van")[index % 3]
        look = [obj("Body", scale=(MODEL_SCALE,) * 3, components=[
            {"type": "MeshRenderer", "mesh": "cube", "model": "models/%s.gltf" % shape,
             "materials": [{"color": list(CAR_COLORS[index % len(CAR_COLORS)])}]}])]
        wheels = tires(0.215, (0.3, -0.3), 0.085, 0.07)
    elif kind == "bus":
        size, speed = (0.55, 0.7, 2.0), 0.6
        look = [model("Coach", "models/bus.gltf")]
        wheels = tires(0.265, (0.65, -0.65), 0.1, 0.08)
    else:
        size, speed = (0.55, 0.6, 2.0), 0.6
        look = [model("Cab", "models/oil_tanker.gltf")]
        wheels = tires(0.265, (0.75, -0.2, -0.7), 0.1, 0.08)
    components = [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        box(size, center=[0, size[1] / 2, 0]),
        {"type": "carFwd", "speed": speed},
    ]
    if kind != "car":
        components.append({"type": "item_t", "item_type_number": 1 if kind == "bus" else 2})
    return obj(name, tag="traffic", position=(LANES[lane], 0, z), rotation=facing, components=components,
               children=[obj("Model", children=look)] + wheels)


def pickup(name, lane, z, item_type):
    return obj(name, id="medic" if item_type == 2 else None, tag="item", position=(LANES[lane], 0, z), components=[
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        box((0.4, 0.4, 0.4), center=[0, 0.25, 0]),
        {"type": "item_t", "item_type_number": item_type},
    ], children=[part("Crate", (0, 0.25, 0), (0.3, 0.3, 0.3), PICKUP_COLORS[item_type]),
                 part("Glow", (0, 0.25, 0), (0.36, 0.08, 0.36), (1, 1, 1))])


def traffic():
    vehicles = [vehicle(n, lane, z, kind, i) for i, (n, lane, z, kind) in enumerate(TRAFFIC)]
    pickups = [pickup(n, lane, z, t) for n, lane, z, t in PICKUPS]
    return obj("Traffic", id="traffic", components=[
        {"type": "tankt_traffic", "mainTank": ref("tank"), "forward_b": False, "speed": START_SPEED,
         "vect": [0, 0, 1], "totalDistance": 140, "offset_": 5},
    ], children=vehicles + pickups)


def wreck_piece(i):
    return obj("Piece%d" % i, tag="decayA", active=False, components=[
        {"type": "Rigidbody", "mass": 0.3},
        box((0.3, 0.2, 0.4)),
        {"type": "explosionPush", "radius": 2, "upwardsModifier": 1},
        mesh("cube", (0.25, 0.22, 0.2)),
    ], scale=(1, 1, 1))


def templates():
    """Originals that run-time copies are made from, kept out of sight on a shelf of their own."""
    shelf = (600, -60, 0)
    big_wreck = lambda name, path: obj(name, id=name[0].lower() + name[1:], tag="decayA",
                                        position=(shelf[0] + (4 if name == "BusWreck" else 8), shelf[1] + 0.4, 0),
                                        components=[{"type": "Rigidbody", "mass": 5}, box((0.55, 0.5, 2.0))],
                                        children=[model("Body", path, (0, -0.25, 0), "materials/wreck.json")])
    return obj("Templates", children=[
        obj("Shelf", position=shelf, components=[box((40, 0.2, 10))]),
        obj("Missile", id="missileTemplate", tag="Fire", position=(shelf[0], shelf[1] + 5, 0), components=[
            {"type": "Rigidbody", "mass": 1, "useGravity": False},
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.15},
        ], children=[part("Shell", (0, 0, 0), (0.08, 0.08, 0.3), (0.9, 0.4, 0.1))]),
        obj("TankWreck", id="tankWreck", position=(shelf[0] - 4, shelf[1] + 5, 0), children=[
            model("Hull", "models/tank_hull.gltf", material="materials/wreck.json"),
            obj("Turret", position=(0.1, -0.03, -0.1), rotation=(0, 25, 8), children=[
                model("Shell", "models/tank_turret.gltf", material="materials/wreck.json")]),
            part("Flames", (0, 0.45, 0), (0.35, 0.3, 0.35), (1.0, 0.45, 0.05), "sphere"),
        ]),
        big_wreck("BusWreck", "models/bus.gltf"),
        big_wreck("OilTankerWreck", "models/oil_tanker.gltf"),
    ])


def world():
    return [
        obj("Sun", rotation=(50, -30, 0), components=[{"type": "Light"}]),
        camera(),
        obj("TankRun", id="tankRun", components=[
            {"type": "tankt_main_cont", "c_envi": ref("road", "tankt_env_move"),
             "c_traffic": ref("traffic", "tankt_traffic"), "c_tank": ref("tank", "tankt_controller"),
             "c_ui": ref("ui", "tankt_ui_cont"), "c_particles": ref("coins", "particlesController"),
             "mainTank": ref("tank"), "mainTankDestruct": ref("tankWreck"), "haveNitro": True,
             "totalBullets": 1, "item_medic": ref("medic"), "camera_": ref("cam")},
        ]),
        tank(),
        road(),
        traffic(),
        obj("DeadZone", position=(0, 0.5, -5), components=[box((8, 4, 6), trigger=True), {"type": "deadzone"}]),
        # Spent wreck pieces fall through the road and are parked here.
        obj("WreckCatcher", position=(0, -25, 0), components=[box((600, 4, 600), trigger=True), {"type": "deadzone"}]),
        obj("Wrecks", components=[
            {"type": "destuctions", "typeA": ref("wreckPieces"), "eForce": 3,
             "bus": ref("busWreck"), "oilTanker": ref("oilTankerWreck")},
        ], children=[obj("WreckPieces", id="wreckPieces", children=[wreck_piece(i) for i in range(4)])]),
        obj("CoinBurst", id="coins", components=[
            {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.2, "rate": 0,
             "burstCount": 12, "lifetime": 0.8, "startSpeed": 1.5, "startSize": 0.08, "gravity": 2,
             "color": [1, 0.85, 0.2, 1], "maxParticles": 40},
            {"type": "particlesController", "coins": ref("coins", "ParticleSystem"),
             "rt": ref("cashHud", "RectTransform"), "cam": ref("cam", "Camera")},
        ]),
        templates(),
        obj("TankControls", id="tankControls", children=[
            obj("SteerButtons", components=[{"type": "OnScreenControls", "joystick": False, "buttons": ["left", "right"]}]),
            obj("NitroButton", id="nitroButton", components=[{"type": "OnScreenControls", "joystick": False, "buttons": ["Fire2"],
                                                           "labels": ["NITRO"]}]),
        ]),
    ]


# --- the screen -----------------------------------------------------------------------------

def hud_widgets():
    return [
        obj("DistanceText", id="distanceText", components=[rect((1, 1), (-270, -60), (300, 70)),
                                                         text("0m", 44, (1, 1, 1, 1), "MiddleRight")]),
        # The armour bar under the cash, named on its left as the fire engine's fuel bar is.
        obj("HealthBar", id="healthBar", components=[rect((0, 1), (195, -140), (150, 30)),
                                                    {"type": "Image", "color": [0.2, 0.2, 0.2, 0.8]}],
            children=[obj("HealthFill", id="healthFill", components=[
                stretch(), {"type": "Image", "color": [0.3, 0.85, 0.3, 1], "imageType": "Filled",
                            "fillMethod": "Horizontal", "fillOrigin": 0, "fillAmount": 1}]),
                      hud_label("HealthLabel", "ARMOUR", (0, 0.5), (-46, 0), (88, 30), 18)]),
        obj("FireCount", id="fireCount", components=[rect((1, 0), (-180, 320), (120, 60)), text("1", 40)]),
        hud_label("FireCountLabel", "MISSILES", (1, 0), (-180, 362), (160, 26), 20),
        # The fire button (drawn where the on-screen controls put "Fire1"); the bar under it is
        # the reload gauge.
        obj("FireButton", id="fireButton", components=[
            stretch(), {"type": "OnScreenControls", "joystick": False, "buttons": ["Fire1"],
                        "labels": ["FIRE"]}], children=[
            obj("ReloadGauge", components=[
                rect((1, 0), (-180, 52), (200, 14)),
                {"type": "Image", "color": [1, 0.6, 0.1, 0.9], "imageType": "Filled", "fillMethod": "Horizontal",
                 "fillOrigin": 0, "fillAmount": 1}]),
            hud_label("ReloadLabel", "RELOAD", (1, 0), (-180, 30), (200, 24), 18)]),
    ]


def hud_label(name, words, anchor, pos, size, font):
    return obj(name, components=[rect(anchor, pos, size), {
        "type": "Text", "text": words, "fontSize": font, "alignment": "MiddleCenter", "color": [0.92, 0.92, 0.92, 1],
        "raycastTarget": False}])


def adapt_spine(scene):
    objects = scene["objects"]
    gc = component(find(objects, "GameController"), "gameController")
    gc["LD"][0]["lData"] = [{"time": 50, "description": RUN_TEXT} for _ in range(10)]
    # A tank runs on no fuel.
    scene["objects"] = objects = [o for o in objects if o.get("name") != "Fuel"]
    hud = find(objects, "HUD")
    hud["children"] = [c for c in hud["children"] if c.get("name") != "FuelHUD"]
    # The tank steers with its own two buttons; the car's joystick set stays off.
    find(hud["children"], "DrivingControls")["active"] = False
    find(objects, "CashHUD")["id"] = "cashHud"
    hud["children"].extend(hud_widgets())
    # The run ends when the tank is wrecked as often as when the clock runs out.
    component(find(find(objects, "ContinuePanel")["children"], "Title"), "Text")["text"] = "Run over! Continue?"
    # A tank run has no finish: it ends when the tank is lost, and never puts out a fire.
    panel_title(objects, "FailPanel", "Run over")
    panel_title(objects, "PassPanel", "Level complete")
    # The run's own read-out is the one called DistanceText.
    find(find(objects, "FailPanel")["children"], "DistanceText")["name"] = "FailDistanceText"
    canvas = find(objects, "Canvas")
    ui = component(canvas, "gameUIController")
    ui["GP_things"].append(ref("tankControls"))
    canvas["components"].append({
        "type": "tankt_ui_cont", "healthBar": ref("healthBar"), "timeBar": ref("timeHud"),
        "nitroButton": ref("nitroButton"), "fireButton": ref("fireButton"),
        "fireNumber": ref("fireCount", "Text"), "distanceText": ref("distanceText", "Text")})


def build(scene):
    adapt_spine(scene)
    scene["objects"].extend(world())
    return scene


# --- scene 2 --------------------------------------------------------------------------------

def level_selection(scene):
    objects = scene["objects"]
    shops.name_vehicles(scene, "CHOOSE YOUR TANK", ["Scout Tank", "Battle Tank", "Heavy Tank", "Siege Tank"],
                        [[0.3, 0.4, 0.22, 1], [0.36, 0.42, 0.26, 1], [0.28, 0.32, 0.24, 1], [0.42, 0.38, 0.26, 1]])
    shop = find(objects, "ExtinguisherShop")
    find(shop["children"], "Title")["components"][1]["text"] = "CHOOSE YOUR TANK RUN"
    find(shop["children"], "ItemsTitle")["components"][1]["text"] = "or start a run right away:"
    component(shop, "shop_script")["pricesWeapons"] = [run["price"] for run in RUNS]

    entries = find_by_id(objects, "eshop_list")
    model = entries["children"][0]
    entries["children"] = []
    for i, run in enumerate(RUNS):
        entry = clone(model)
        entry["name"] = "TankRun%d" % i
        find(entry["children"], "Name")["components"][1]["text"] = run["name"]
        info = find(entry["children"], "Info")
        info["components"][1]["text"] = run["info"]
        # A run's line is longer than a sprayer's: it gets two lines' room under the name.
        info["components"][0].update(anchoredPosition=[0, -142], sizeDelta=[760, 56])
        find(entry["children"], "Body")["components"][1]["color"] = [0.3, 0.4, 0.22, 1]
        entries["children"].append(entry)

    items = find_by_id(objects, "eshop_items")
    items["children"] = items["children"][:len(RUNS)]
    for i, button in enumerate(items["children"]):
        find(button["children"], "Label")["components"][1]["text"] = "Mode %d" % (i + 1)
        # Three buttons centred where four were.
        component(button, "RectTransform")["anchoredPosition"][0] = -360 + 360 * i
    return scene
