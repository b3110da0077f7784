"""How the gameplay scenes look: the air over the city (a sky gradient and distance haze that
matches it). The mode modules build what is in a scene; this only adds to how it is drawn, so
it is applied last, to every gameplay scene.

    import look
    scene = look.dress(scene, mode)
"""
from scenelib import find_by_id, obj, ref

# The sky of the cameras' clear colour, paler towards the horizon where the haze meets it.
ZENITH = [0.34, 0.55, 0.86]
HORIZON = [0.80, 0.87, 0.94]


def atmosphere(fog_start=80.0, fog_end=460.0):
    return obj("Air", components=[{"type": "Atmosphere", "zenithColor": list(ZENITH), "horizonColor": list(HORIZON),
                                   "fogStart": float(fog_start), "fogEnd": float(fog_end)}])


def _roads(objects):
    """The city's streets get their lane marks and crossings, the blocks their kerbs
    (tools/artgen). Where two streets cross, the one along x lies on top, so its plain
    junction hides the other's marks."""
    for o in objects:
        name = o.get("name", "")
        if name == "Pavement" and o.get("components"):
            # A block's pavement, with kerbs along its edges (tools/artgen).
            for c in o["components"]:
                if c.get("type") == "MeshRenderer" and c.get("materials") == ["materials/city_pavement.json"]:
                    c["materials"] = ["materials/city_pavement_block.json"]
        if name.startswith(("RoadX", "RoadZ")) and name[5:].isdigit():
            axis = name[4].lower()
            for c in o.get("components", []):
                if c.get("type") == "MeshRenderer":
                    c["materials"] = ["materials/city_road_%s.json" % axis]
            if axis == "z" and "position" in o:
                o["position"][1] = round(o["position"][1] - 0.005, 3)
        _roads(o.get("children", []))


def _flames(objects):
    """The burning building's flames and smoke follow the fire bar (flamesFollowBar)."""
    fire = find_by_id(objects, "fireParts")
    if fire is None or find_by_id(objects, "fireBar") is None:
        return
    fire.setdefault("components", []).append({"type": "flamesFollowBar", "bar": ref("fireBar", "Image"),
                                              "reference": 0.5})


def dress(scene, mode):
    _roads(scene.get("objects", []))
    _flames(scene.get("objects", []))
    scene.setdefault("objects", []).append(atmosphere())
    return scene
