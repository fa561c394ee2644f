"""Small builders for UI objects in the template form (RectTransform, Image, Text, Button, ...)."""

WHITE = [1, 1, 1, 1]
BLUE = [0.15, 0.45, 0.85, 1]
GREEN = [0.18, 0.62, 0.3, 1]
GOLD = [1, 0.82, 0.16, 1]
DIM = [0, 0, 0, 0.6]
CARD = [0.05, 0.08, 0.16, 0.82]

# Text anchors.
UPPER_LEFT, MIDDLE_LEFT, MIDDLE_CENTER, MIDDLE_RIGHT = 0, 3, 4, 5


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    anchor_max = anchor_min if anchor_max is None else anchor_max
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    """The parent's whole rectangle, inset on every side."""
    return rect((0, 0), (1, 1), pos=(0, 0), size=(-2 * inset, -2 * inset))


def centred(pos, size):
    return rect((0.5, 0.5), pos=pos, size=size)


def image(color, sprite=None, raycast=False, **fields):
    c = {"type": "Image", "color": list(color), "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    c.update(fields)
    return c


def filled(color, fill=1.0):
    """A bar that fills from the left."""
    return image(color, imageType=2, fillMethod=0, fillOrigin=0, fillAmount=fill)


def text(value, size, align=MIDDLE_CENTER, color=WHITE, bold=False):
    c = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": list(color),
         "horizontalOverflow": 1, "verticalOverflow": 1, "raycastTarget": False}
    if bold:
        c["fontStyle"] = 1
    return c


def obj(name, transform, *components, children=(), active=True):
    o = {"name": name, "components": [transform] + list(components)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def label(name, transform, value, size, align=MIDDLE_CENTER, color=WHITE, bold=False, active=True):
    return obj(name, transform, text(value, size, align, color, bold), active=active)


def button(name, transform, caption, calls, keys=(), color=BLUE, size=28, children=(), active=True):
    """A button with its caption; a click sounds first, then the calls. keys: KeyShortcut key names."""
    components = [image(color, raycast=True), {"type": "PlayUiSound"},
                  {"type": "Button", "onClick": [name + "/PlayUiSound.PlaySound"] + list(calls)}]
    components += [{"type": "KeyShortcut", "key": k} for k in keys]
    return obj(name, transform, *components,
               children=[label(name + "Label", stretch(), caption, size, bold=True)] + list(children), active=active)


def ref(path, component=None):
    r = {"object": path}
    if component:
        r["component"] = component
    return r
