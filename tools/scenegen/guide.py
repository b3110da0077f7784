"""The way-finding aids every mode with markers shares: the arrow over the player (`Guide`, a
routeGuide), the distance to the next marker on the HUD (`GuideDistance`) with a hint under it
(`GuideHint`: the next turn, or where to stop), the flash and chime
when a marker is passed, and the small map in the HUD's lower right corner (`Minimap`, heading up).

    world, hud = guide.objects(markers=[ref("trigV"), ref("trigP")], players=[ref("players"), ref("vehicles")])
    scene["objects"] += world; find(scene["objects"], "HUD")["children"] += hud
"""
from scenelib import obj, ref

ARROW = {"color": [1, 0.8, 0.05]}
ARROW_EDGE = {"color": [1, 0.45, 0.02]}


def rect(anchor, pos, size):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


# The head as a solid triangle, built of slabs that narrow to the point: (width, z of its middle).
# Wider than the shaft and brighter, so which end leads reads at a glance (a thin chevron on a
# bright shaft was read backwards).
HEAD_STEPS = [(1.9, 0.25), (1.5, 0.55), (1.1, 0.85), (0.7, 1.15), (0.3, 1.45)]


def arrow_body():
    """A flat arrow pointing along +z, big enough to read from the chase camera."""
    cube = lambda m: {"type": "MeshRenderer", "mesh": "cube", "materials": [m]}  # noqa: E731
    head = [obj("Head%d" % k, position=(0, 0, z), scale=(w, 0.27, 0.32), components=[cube(ARROW_EDGE)])
            for k, (w, z) in enumerate(HEAD_STEPS)]
    return obj("GuideArrow", id="guideArrow", active=False, scale=(1.5, 1.5, 1.5), children=[
        obj("Face", id="guideArrowFace", children=[
            obj("Shaft", position=(0, 0, -0.75), scale=(0.5, 0.25, 1.9), components=[cube(ARROW)])] + head)])


def objects(markers, players, height=4.2):
    world = [
        obj("Guide", id="guide", components=[{
            "type": "routeGuide", "markers": markers, "players": players, "arrow": ref("guideArrow"), "arrowFace": ref("guideArrowFace"),
            "distanceText": ref("guideDistance", "Text"), "hintText": ref("guideHint", "Text"),
            "speedText": ref("guideSpeed", "Text"), "cue": ref("guideCue", "AudioSource"),
            "flash": ref("guideFlash", "Image"), "height": height,
            # On foot the camera is near and the arrow rides over the walker's head: a smaller
            # shape leaves the walker and the top of the screen clear.
            "walkerScale": 0.6}],
            children=[arrow_body(),
                      obj("Cue", id="guideCue", components=[{"type": "AudioSource", "clip": "sounds/task_complete.wav",
                                                            "playOnAwake": False, "volume": 0.8}])]),
    ]
    hud = [
        obj("GuideFlash", id="guideFlash", active=False, components=[
            stretch(), {"type": "Image", "color": [1, 0.95, 0.55, 0.45], "raycastTarget": False}]),
        obj("GuideDistance", id="guideDistance", active=False, components=[
            rect((1, 1), (-150, -145), (250, 60)),
            {"type": "Text", "text": "", "fontSize": 40, "alignment": "MiddleRight", "color": [1, 0.85, 0.1, 1],
             "raycastTarget": False}]),
        # What to do next, under the distance: "Turn left in 60 m", "Stop on the marker".
        obj("GuideHint", id="guideHint", active=False, components=[
            # Two lines when it is "Slow down" over the turn.
            rect((1, 1), (-185, -218), (330, 76)),
            {"type": "Text", "text": "", "fontSize": 26, "alignment": "UpperRight", "color": [1, 1, 1, 1],
             "raycastTarget": False}]),
        # The vehicle's speed, over the map.
        obj("GuideSpeed", id="guideSpeed", active=False, components=[
            rect((1, 0), (-155, 312), (270, 40)),
            {"type": "Text", "text": "", "fontSize": 28, "alignment": "MiddleCenter", "color": [1, 1, 1, 1],
             "raycastTarget": False}]),
        obj("Minimap", id="minimap", components=[
            # Heading up: it turns with the player, who points up in its middle; 260 m across.
            rect((1, 0), (-155, 155), (270, 270)), {"type": "miniMap", "guide": ref("guide", "routeGuide"), "frame": ref("minimapFrame"),
                                                   "routeWidth": 7, "dotSize": 14, "headingUp": True, "span": 260}],
            children=[obj("Frame", id="minimapFrame", components=[
                stretch(), {"type": "Image", "color": [0.08, 0.1, 0.12, 0.72], "raycastTarget": False}])]),
    ]
    return world, hud
