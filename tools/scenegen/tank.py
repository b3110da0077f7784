"""The tank mode's gameplay scene: the level spine as it stands, until the mode's content is built."""


def build(scene):
    return scene


def level_selection(scene):
    return scene
