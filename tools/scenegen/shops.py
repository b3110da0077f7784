"""The level selection's shops dressed for a mode: each mode's screen names that mode's own
vehicles, and the modes without an item to choose go from the vehicle shop straight into the
level instead of through the fire missions' extinguisher shop."""
from scenelib import component, find, find_by_id


def name_vehicles(scene, title, names, colours=None):
    """The vehicle shop's title and the names (and body colours) of its four entries."""
    objects = scene["objects"]
    shop = find(objects, "VehicleShop")
    find(shop["children"], "Title")["components"][1]["text"] = title
    entries = find_by_id(objects, "vshop_list")["children"]
    for k, entry in enumerate(entries):
        find(entry["children"], "Name")["components"][1]["text"] = names[k]
        if colours:
            component(find(entry["children"], "Body"), "Image")["color"] = colours[k]
    return scene


# The pictures of each mode's four vehicles, drawn by tools/artgen from their models.
PICTURES = {"fire": "fire_engine", "bikes": "bike", "tank": "tank", "switch": "car", "checkpoint": "lorry"}


def picture_vehicles(scene, mode):
    """Each vehicle shop entry shows its vehicle's picture, untinted, in place of a colour swatch,
    in a frame of the picture's own shape grown to fill the space over the entry's name; and the
    item shop after it, where the mode has one, its items' pictures."""
    entries = find_by_id(scene["objects"], "vshop_list")["children"]
    for k, entry in enumerate(entries):
        body = find(entry["children"], "Body")
        component(body, "RectTransform").update({"anchoredPosition": [0, 45], "sizeDelta": [480, 240]})
        image = component(body, "Image")
        image["sprite"] = "sprites/vehicles/%s_%d.png" % (PICTURES[mode], k)
        image["color"] = [1, 1, 1, 1]
    return picture_items(scene, mode)


# The pictures of the second shop's items, in the order of its list, drawn by tools/artgen
# (kit.py): the fire missions' nozzle kits and the tank runs' emblems, each with its frame.
ITEM_PICTURES = {
    "fire": (["water_can", "foam_pump", "powder_blaster", "co2_cannon"], [250, 292], 138),
    "tank": (["run_endless", "run_armoured", "run_clock"], [264, 264], 124),
}


def picture_items(scene, mode):
    """Each entry of the mode's item shop shows its item's picture, untinted, in place of a
    colour swatch; the frame's foot stays where the swatch's was, clear of the name under it."""
    shop = next((o for o in scene["objects"] if o.get("name") == "ExtinguisherShop"), None)
    if shop is None:
        return scene
    names, size, y = ITEM_PICTURES[mode]
    entries = find_by_id(scene["objects"], "eshop_list")["children"]
    if len(entries) != len(names):
        raise ValueError("the %s item shop lists %d items but has %d pictures" % (mode, len(entries), len(names)))
    for entry, name in zip(entries, names):
        body = find(entry["children"], "Body")
        component(body, "RectTransform").update({"anchoredPosition": [0, y], "sizeDelta": list(size)})
        image = component(body, "Image")
        image["sprite"] = "sprites/items/%s.png" % name
        image["color"] = [1, 1, 1, 1]
    return scene


def without_items(scene):
    """The vehicle shop's PLAY starts the level: the mode has nothing to choose after it, and
    the extinguisher shop goes."""
    scene["objects"] = [o for o in scene["objects"] if o.get("name") != "ExtinguisherShop"]
    vshop = find(scene["objects"], "VehicleShop")
    component(vshop, "shop_script")["nextTask"] = [
        {"target": "vshop", "component": "shop_script", "method": "zNextScene"}]
    component(vshop, "shop_script")["nextShop"] = []
    return scene


def tidy(scene):
    """Texts that fit their places: the extinguisher entries' two lines clear of the row title
    below them, and each locked item's padlock in its button's corner instead of over its name."""
    objects = scene["objects"]
    shop = next((o for o in objects if o.get("name") == "ExtinguisherShop"), None)
    if shop is None:
        return scene
    for entry in find_by_id(objects, "eshop_list")["children"]:
        for name, y, size in (("Body", 62, [120, 140]), ("Name", -78, None), ("Info", -122, None)):
            part = next((c for c in entry.get("children", []) if c.get("name") == name), None)
            if part is None:
                continue
            rect = component(part, "RectTransform")
            rect["anchoredPosition"] = [rect["anchoredPosition"][0], y]
            if size:
                rect["sizeDelta"] = size
    for item in find_by_id(objects, "eshop_items")["children"]:
        lock = next((c for c in item.get("children", []) if c.get("name") == "Lock"), None)
        if lock is not None:
            rect = component(lock, "RectTransform")
            rect.update({"anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-26, -26], "sizeDelta": [44, 44]})
    return scene
