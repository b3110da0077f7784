"""How the gameplay scenes look: the air over the city (a sky gradient and distance haze that
matches it). The mode modules build what is in a scene; this only adds to how it is drawn, so
it is applied last, to every gameplay scene.

    import look
    scene = look.dress(scene, mode)
"""
from scenelib import obj

# The sky of the cameras' clear colour, paler towards the horizon where the haze meets it.
ZENITH = [0.34, 0.55, 0.86]
HORIZON = [0.80, 0.87, 0.94]


def atmosphere(fog_start=80.0, fog_end=460.0):
    return obj("Air", components=[{"type": "Atmosphere", "zenithColor": list(ZENITH), "horizonColor": list(HORIZON),
                                   "fogStart": float(fog_start), "fogEnd": float(fog_end)}])


def dress(scene, mode):
    scene.setdefault("objects", []).append(atmosphere())
    return scene
