"""Composes a layout file (our ".csb" JSON, docs/layout-format.md) into a
picture the way the game places it, so a screen can be judged without the
game: positions y up from the bottom left, anchors, sizes, scales, opacity
cascading to the children, local z-order, clipping by scroll and page views.

Drawn: sprites, nine-slice sprites, colour layers, buttons (the normal
picture, or the disabled one for a button that is not bright), radio buttons,
text (in the kit's UI face, standing in for the game's label font), and the
first page of a page view. A scroll view shows its inner container's top
unless a node carries a preview-only "offset" [x, y] (the content offset).
A node's preview-only "clip" [x, y, w, h] clips its children to that
rectangle of its own space, as the game's clipping rectangle node does.

    import layout_preview as lp
    picture = lp.compose(lp.load("images/Main/top1_0.csb", assets))
"""
import json
import os

import mirokan_art as art
from PIL import Image

W, H = 1334, 750

DEFAULT_ANCHOR = {"node": (0, 0), "colorLayer": (0, 0), "scrollView": (0, 0), "pageView": (0, 0)}


def load(relpath, assets_root):
    """The layout at relpath under assets_root, as a dict."""
    with open(os.path.join(assets_root, relpath), encoding="utf-8") as f:
        return json.load(f)


def find(layout_node, name):
    """The first node named `name`, depth first in child order (as the game looks it up)."""
    if layout_node.get("name") == name:
        return layout_node
    for child in layout_node.get("children", []):
        hit = find(child, name)
        if hit is not None:
            return hit
    return None


class _Pictures:
    def __init__(self, roots):
        self.roots = roots
        self.cache = {}

    def get(self, relpath):
        if relpath not in self.cache:
            picture = None
            for root in self.roots:
                path = os.path.join(root, relpath)
                if os.path.isfile(path):
                    with Image.open(path) as img:
                        picture = img.convert("RGBA")
                    break
            if picture is None:
                raise FileNotFoundError("layout preview: no picture %s under %s" % (relpath, ", ".join(self.roots)))
            self.cache[relpath] = picture
        return self.cache[relpath]


def _text_picture(n):
    text = n.get("text", "")
    size = int(n.get("fontSize", 24))
    colour = tuple(n.get("textColor", (255, 255, 255))) + (255,)
    lines = text.split("\n") if text else []
    f = art.face(size, "gothic")
    ascent, descent = f.getmetrics()
    line_h = ascent + descent
    widths = [f.getlength(line) for line in lines] or [0]
    w = int(n["width"]) if n.get("width") else int(max(widths) + 0.999)
    h = max(1, line_h * max(1, len(lines)))
    img = Image.new("RGBA", (max(1, w), h), (0, 0, 0, 0))
    align = n.get("align", "left")
    for i, line in enumerate(lines):
        x = {"left": 0, "center": (w - widths[i]) / 2, "right": w - widths[i]}[align]
        art.lettering(img, (x, i * line_h), line, size, "gothic", fill=colour, width=0, anchor="la")
    return img


def _own_picture(n, pictures):
    """(picture, content size) a node draws itself, before scale and opacity."""
    kind = n["type"]
    size = n.get("size")
    if kind == "sprite":
        pic = pictures.get(n["image"])
        return pic, tuple(size) if size else pic.size
    if kind == "nineSlice":
        pic = pictures.get(n["image"])
        w, h = size if size else pic.size
        return art.nine_slice(pic, int(w), int(h), n.get("capInsets")), (w, h)
    if kind == "colorLayer":
        w, h = size if size else (W, H)
        colour = tuple(n.get("color", (255, 255, 255)))
        return Image.new("RGBA", (int(w), int(h)), colour + (255,)), (w, h)
    if kind == "button":
        bright = n.get("bright", True)
        stem = n["normal"] if bright or "disabled" not in n else n["disabled"]
        pic = pictures.get(stem)
        if not bright and "disabled" not in n:
            pic = Image.eval(pic.convert("RGB"), lambda v: v * 128 // 255).convert("RGBA")
            pic.putalpha(pictures.get(stem).getchannel("A"))
        w, h = size if size else pictures.get(n["normal"]).size
        if pic.size != (int(w), int(h)):
            pic = pic.resize((int(w), int(h)), Image.BILINEAR)
        return pic, (w, h)
    if kind == "radioButton":
        pic = pictures.get(n["on"] if n.get("selected") else n["off"])
        return pic, tuple(size) if size else pic.size
    if kind == "text":
        pic = _text_picture(n)
        return pic, pic.size
    return None, tuple(size) if size else (0, 0)


def _paste(canvas, pic, left, top, scale, opacity, clip):
    if scale != (1, 1):
        pic = pic.resize((max(1, round(pic.width * scale[0])), max(1, round(pic.height * scale[1]))), Image.BILINEAR)
    if opacity < 255:
        pic = pic.copy()
        pic.putalpha(pic.getchannel("A").point(lambda v: v * opacity // 255))
    x0, y0 = round(left), round(top)
    cx0, cy0, cx1, cy1 = (round(v) for v in clip)
    cx0, cy0 = max(cx0, x0, 0), max(cy0, y0, 0)
    cx1, cy1 = min(cx1, x0 + pic.width, canvas.width), min(cy1, y0 + pic.height, canvas.height)
    if cx1 > cx0 and cy1 > cy0:
        canvas.alpha_composite(pic.crop((cx0 - x0, cy0 - y0, cx1 - x0, cy1 - y0)), (cx0, cy0))


def _draw(canvas, n, pictures, origin, scale, opacity, clip):
    """Draws node n whose parent's bottom-left corner is at origin (canvas
    pixels, x right, y up from the canvas bottom) with the parent's scale."""
    if not n.get("visible", True):
        return
    kind = n["type"]
    opacity = opacity * n.get("opacity", 255) // 255
    own_scale = n.get("scale", 1)
    if not isinstance(own_scale, (list, tuple)):
        own_scale = (own_scale, own_scale)
    sx, sy = scale[0] * own_scale[0], scale[1] * own_scale[1]
    pic, (cw, ch) = _own_picture(n, pictures)
    ax, ay = n.get("anchor", DEFAULT_ANCHOR.get(kind, (0.5, 0.5)))
    px, py = n.get("position", (0, 0))
    left = origin[0] + px * scale[0] - ax * cw * sx
    bottom = origin[1] + py * scale[1] - ay * ch * sy
    top_px = canvas.height - (bottom + ch * sy)
    if pic is not None and opacity > 0:
        _paste(canvas, pic, left, top_px, (sx, sy), opacity, clip)

    children = list(n.get("children", []))
    inner_origin = (left, bottom)
    if kind in ("scrollView", "pageView"):
        view = (left, canvas.height - bottom - ch * sy, left + cw * sx, canvas.height - bottom)
        clip = (max(clip[0], view[0]), max(clip[1], view[1]), min(clip[2], view[2]), min(clip[3], view[3]))
    if kind == "pageView":
        children = children[:1]
    if kind == "scrollView":
        iw, ih = n.get("innerSize", (cw, ch))
        ox, oy = n.get("offset", (0, ch - ih))  # the top of the content by default
        inner_origin = (left + ox * sx, bottom + oy * sy)
    if "clip" in n:
        x, y, w, h = n["clip"]
        box = (left + x * sx, canvas.height - (bottom + (y + h) * sy), left + (x + w) * sx,
               canvas.height - (bottom + y * sy))
        clip = (max(clip[0], box[0]), max(clip[1], box[1]), min(clip[2], box[2]), min(clip[3], box[3]))
    order = sorted(range(len(children)), key=lambda i: (children[i].get("z", 0), i))
    for i in order:
        child = children[i]
        if kind == "pageView":
            child = dict(child, size=[cw, ch], position=[0, 0])
        _draw(canvas, child, pictures, inner_origin, (sx, sy), opacity, clip)


def compose(layout_nodes, picture_roots, size=(W, H), background=(0, 0, 0, 255)):
    """A picture of the given root nodes (dicts, drawn in order, each at the
    screen's bottom left) with the pictures found under picture_roots."""
    if isinstance(picture_roots, str):
        picture_roots = [picture_roots]
    canvas = Image.new("RGBA", size, tuple(background))
    pictures = _Pictures(list(picture_roots))
    for n in layout_nodes:
        _draw(canvas, n, pictures, (0, 0), (1, 1), 255, (0, 0, size[0], size[1]))
    return canvas
