"""Small builders for scene-file objects, shared by the mode modules.

Scene files are plain JSON (see assets/scenes); these helpers only save typing. Every function
returns fresh dicts, so callers may change what they get back.
"""
import copy


def obj(name, position=None, rotation=None, scale=None, components=None, children=None,
        id=None, tag=None, layer=None, active=None, prefab=None):
    o = {}
    if prefab is not None:
        o["prefab"] = prefab
    if id is not None:
        o["id"] = id
    o["name"] = name
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = [round(float(v), 3) for v in position]
    if rotation is not None:
        o["rotation"] = [round(float(v), 3) for v in rotation]
    if scale is not None:
        o["scale"] = [round(float(v), 3) for v in scale]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def ref(id, component=None):
    r = {"ref": id}
    if component is not None:
        r["component"] = component
    return r


def mesh(kind, color, **extra):
    m = {"color": [round(float(c), 3) for c in color]}
    m.update(extra)
    return {"type": "MeshRenderer", "mesh": kind, "materials": [m]}


def box(size=None, trigger=False, **extra):
    c = {"type": "BoxCollider"}
    if size is not None:
        c["size"] = [round(float(v), 3) for v in size]
    if trigger:
        c["isTrigger"] = True
    c.update(extra)
    return c


def find(objects, name):
    """The first object called `name`, searching depth first; None when there is none."""
    for o in objects:
        if o.get("name") == name:
            return o
        hit = find(o.get("children", []), name)
        if hit is not None:
            return hit
    return None


def find_by_id(objects, id):
    for o in objects:
        if o.get("id") == id:
            return o
        hit = find_by_id(o.get("children", []), id)
        if hit is not None:
            return hit
    return None


def component(o, type_name):
    for c in o.get("components", []):
        if c.get("type") == type_name:
            return c
    return None


def panel_title(objects, panel, text):
    """Puts this mode's words in the title of one of the level's end panels."""
    component(find(find(objects, panel)["children"], "Title"), "Text")["text"] = text


def walk(objects):
    """Every object of `objects` and of their children, depth first."""
    for o in objects:
        yield o
        yield from walk(o.get("children", []))


def components_of(o):
    """The object's component list, made empty when it has none yet."""
    return o.setdefault("components", [])


def has_component(o, type_name):
    return any(c.get("type") == type_name for c in o.get("components", []))


def clone(value):
    return copy.deepcopy(value)
