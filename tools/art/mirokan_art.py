"""The shared look of Mirokan's generated art: palette, UI font, panels, buttons
and outlined text. Every tools/art/make_*_art.py draws with this module so all
screens agree on colours, corners and lettering.

Shapes are drawn at SUPERSAMPLE times the size and box-filtered down, which
gives exact anti-aliased coverage on rounded corners without ringing.
Output is deterministic: fixed zlib level, no PNG metadata, sorted JSON.

Needs Debian's python3-pil and fonts-ipaexfont-gothic (scripts/setup.sh --art).
"""
import argparse
import json
import os
import sys
import tempfile

# Exit status of an art script when Pillow or the font is missing; the art
# check reports it as skipped instead of passing.
MISSING_EXIT = 77

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    sys.stderr.write("%s: skipped: Pillow is not installed for %s; install it with: "
                     "scripts/setup.sh --art\n" % (os.path.basename(sys.argv[0]), sys.executable))
    sys.exit(MISSING_EXIT)

SUPERSAMPLE = 4

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_OUT = os.path.join(REPO_ROOT, "assets")

# Ink-and-brass: dark navy panels, a warm gold accent, off-white lettering
# with a dark outline so it stays readable over any background picture.
PALETTE = {
    "ink": (14, 19, 33, 255),           # deepest navy, backgrounds and shadows' base
    "paper": (240, 233, 216, 255),      # parchment off-white, notes and documents
    "panel": (26, 35, 58, 236),         # panel body, slightly see-through
    "panel_edge": (193, 156, 88, 255),  # gold rim of panels and buttons
    "accent": (218, 178, 98, 255),      # gold for marks, knobs, selected things
    "accent_dark": (120, 90, 42, 255),  # pressed gold, rim shadows
    "shade": (0, 0, 0, 130),            # drop shadows and dimming
    "disabled": (104, 109, 120, 255),   # greyed rims and labels
    "text": (245, 240, 229, 255),       # off-white lettering
    "text_outline": (9, 11, 19, 255),   # outline round lettering
    "highlight": (255, 228, 160, 255),  # glints, focus, the hot spot of a knob
    "button": (38, 52, 84, 255),        # button body
    "button_pressed": (72, 58, 36, 255),   # button body while held
    "button_disabled": (44, 47, 56, 255),  # button body when not available
}

_FONT_PATHS = (
    "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
)


class ArtKitMissing(RuntimeError):
    """A drawing package or the UI font is not installed."""


def font_path():
    for path in _FONT_PATHS:
        if os.path.isfile(path):
            return path
    raise ArtKitMissing("the UI font (IPAex Gothic) is not installed; looked for "
                        + ", ".join(_FONT_PATHS)
                        + ". Install it with: scripts/setup.sh --art")


_fonts = {}


def font(size, bold=False):
    """The UI font at `size` pixels. IPAex Gothic has no bold face, so bold=True
    returns the same face with `embolden` set: the stroke width (pixels) that
    outlined_text and button add to thicken the letters."""
    key = (int(size), bool(bold))
    if key not in _fonts:
        f = ImageFont.truetype(font_path(), key[0])
        f.embolden = max(1, round(key[0] / 28)) if bold else 0
        _fonts[key] = f
    return _fonts[key]


def _scaled(box, s):
    return [round(v * s) for v in box]


def rounded_mask(w, h, radius, inset=0.0):
    """L-mode coverage of a rounded rectangle filling w x h, inset on all sides."""
    s = SUPERSAMPLE
    big = Image.new("L", (w * s, h * s), 0)
    r = max(0.0, radius - inset)
    box = _scaled((inset, inset, w - inset, h - inset), s)
    box[2] -= 1
    box[3] -= 1
    if box[2] > box[0] and box[3] > box[1]:
        ImageDraw.Draw(big).rounded_rectangle(box, radius=round(r * s), fill=255)
    return big.resize((w, h), Image.BOX)


def solid(w, h, color):
    return Image.new("RGBA", (w, h), tuple(color))


def vertical_gradient(w, h, top, bottom):
    """RGBA image fading from `top` (first row) to `bottom` (last row)."""
    img = Image.new("RGBA", (w, h))
    px = img.load()
    for y in range(h):
        t = y / (h - 1) if h > 1 else 0.0
        c = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        for x in range(w):
            px[x, y] = c
    return img


def lighten(color, amount):
    """Mix towards white by `amount` (0..1); alpha unchanged."""
    return tuple(round(c + (255 - c) * amount) for c in color[:3]) + (color[3],)


def darken(color, amount):
    return tuple(round(c * (1 - amount)) for c in color[:3]) + (color[3],)


def with_alpha(color, alpha):
    return tuple(color[:3]) + (alpha,)


def masked(fill_img, mask):
    """fill_img with its alpha multiplied by mask."""
    out = fill_img.copy()
    alpha = Image.composite(fill_img.getchannel("A"), Image.new("L", mask.size, 0), mask)
    out.putalpha(alpha)
    return out


def _over(dst, src):
    dst.alpha_composite(src)
    return dst


def panel(w, h, radius=16, fill=None, edge=None, edge_width=3):
    """A rounded panel: body with a soft top-to-bottom shading, a rim of
    `edge_width` pixels in `edge` (None for no rim), and a faint inner line."""
    fill = PALETTE["panel"] if fill is None else fill
    edge = PALETTE["panel_edge"] if edge is None else edge
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    if edge_width > 0 and edge[3] > 0:
        _over(img, masked(solid(w, h, edge), rounded_mask(w, h, radius)))
    inset = edge_width if edge[3] > 0 else 0
    body = vertical_gradient(w, h, lighten(fill, 0.07), darken(fill, 0.12))
    inner = rounded_mask(w, h, radius, inset)
    # Composite the body over the rim with the body's own alpha replacing the
    # rim inside, so a see-through body does not show gold behind it.
    body = masked(body, inner)
    img = Image.composite(body, img, inner)
    if edge_width > 0 and edge[3] > 0 and min(w, h) > 4 * (inset + 2):
        line = with_alpha(lighten(fill, 0.25), 90)
        ring = Image.new("L", (w, h), 0)
        ring.paste(rounded_mask(w, h, radius, inset + 1), (0, 0))
        ring = Image.composite(Image.new("L", (w, h), 0), ring, rounded_mask(w, h, radius, inset + 2))
        _over(img, masked(solid(w, h, line), ring))
    return img


def _text_masks(size_wh, xy, text, fnt, width, anchor):
    """(outline coverage, fill coverage) masks of text drawn at xy."""
    bold = getattr(fnt, "embolden", 0)
    outer = Image.new("L", size_wh, 0)
    ImageDraw.Draw(outer).text(xy, text, fill=255, font=fnt, anchor=anchor,
                               stroke_width=width + bold, stroke_fill=255)
    inner = Image.new("L", size_wh, 0)
    d = ImageDraw.Draw(inner)
    if bold:
        d.text(xy, text, fill=255, font=fnt, anchor=anchor, stroke_width=bold, stroke_fill=255)
    else:
        d.text(xy, text, fill=255, font=fnt, anchor=anchor)
    return outer, inner


def outlined_text(img, xy, text, size, fill=None, outline=None, width=2, anchor="la", bold=False):
    """Draws `text` onto the RGBA `img` at xy (Pillow anchor) in the UI font,
    letters in `fill` ringed by `width` pixels of `outline`. Composited, so it
    is correct on transparent pictures too. Returns img."""
    fill = PALETTE["text"] if fill is None else fill
    outline = PALETTE["text_outline"] if outline is None else outline
    fnt = font(size, bold)
    outer, inner = _text_masks(img.size, xy, text, fnt, width if outline[3] > 0 else 0, anchor)
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    if width > 0 and outline[3] > 0:
        _over(layer, masked(solid(*img.size, outline), outer))
    _over(layer, masked(solid(*img.size, fill), inner))
    img.alpha_composite(layer)
    return img


_BUTTON_STATES = ("normal", "pressed", "disabled")


def _greyed(icon):
    grey = icon.convert("LA").convert("RGBA")
    alpha = grey.getchannel("A").point(lambda a: a * 55 // 100)
    grey.putalpha(alpha)
    return grey


def button(w, h, label=None, state="normal", icon=None):
    """A w x h button picture. The body sits `depth` pixels above its shadow;
    pressed moves it down onto the shadow and warms it to dark gold; disabled
    greys rim, body and label. `icon` (RGBA Image) goes left of the label, or
    centred when there is no label."""
    if state not in _BUTTON_STATES:
        raise ValueError("button state must be one of %s, not %r" % (_BUTTON_STATES, state))
    depth = max(2, h // 16)
    radius = max(4, min(h // 4, 18))
    rim = max(2, h // 24)
    body_h = h - depth
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    if state != "pressed":
        shadow = masked(solid(w, body_h, PALETTE["shade"]), rounded_mask(w, body_h, radius))
        img.alpha_composite(shadow, (0, depth))
    fill, edge, text = {
        "normal": (PALETTE["button"], PALETTE["panel_edge"], PALETTE["text"]),
        "pressed": (PALETTE["button_pressed"], PALETTE["accent"], PALETTE["highlight"]),
        "disabled": (PALETTE["button_disabled"], PALETTE["disabled"], PALETTE["disabled"]),
    }[state]
    top = depth if state == "pressed" else 0
    img.alpha_composite(panel(w, body_h, radius, fill, edge, rim), (0, top))

    size = max(10, round(body_h * 0.46))
    gap = round(size * 0.35)
    if icon is not None and state == "disabled":
        icon = _greyed(icon)
    label_w = 0
    if label:
        l, _, r, _ = font(size, True).getbbox(label, anchor="lm")
        label_w = r - l
    icon_w = icon.width if icon is not None else 0
    total = label_w + icon_w + (gap if icon is not None and label else 0)
    x = (w - total) // 2
    cy = top + body_h // 2
    if icon is not None:
        img.alpha_composite(icon, (x, cy - icon.height // 2))
        x += icon_w + gap
    if label:
        outline = PALETTE["text_outline"] if state != "disabled" else with_alpha(PALETTE["text_outline"], 160)
        outlined_text(img, (x, cy), label, size, fill=text, outline=outline, width=2, anchor="lm", bold=True)
    return img


def button_set(w, h, label):
    """The three pictures of one button: {"normal", "pressed", "disabled"}."""
    return {state: button(w, h, label, state) for state in _BUTTON_STATES}


def save(img, out_root, relpath):
    """Writes img as a PNG at out_root/relpath: RGBA, zlib level 9, no metadata,
    through a temporary file and a rename so a failed run leaves no half file."""
    path = os.path.join(out_root, relpath)
    folder = os.path.dirname(path)
    os.makedirs(folder, exist_ok=True)
    clean = Image.new("RGBA", img.size)
    clean.paste(img.convert("RGBA"))
    fd, tmp = tempfile.mkstemp(prefix=".art-", suffix=".png", dir=folder)
    try:
        with os.fdopen(fd, "wb") as f:
            clean.save(f, "PNG", compress_level=9, optimize=False)
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise
    return path


def write_json(out_root, relpath, obj):
    """Writes obj as JSON at out_root/relpath: sorted keys, 2-space indent,
    UTF-8 as is, newline at the end; temporary file and rename as in save."""
    path = os.path.join(out_root, relpath)
    folder = os.path.dirname(path)
    os.makedirs(folder, exist_ok=True)
    text = json.dumps(obj, sort_keys=True, indent=2, ensure_ascii=False) + "\n"
    fd, tmp = tempfile.mkstemp(prefix=".art-", suffix=".json", dir=folder)
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise
    return path


def run(make):
    """Entry point of an art script: parses --out DIR (default: the repository's
    assets/) and calls make(out_root). A missing font exits with MISSING_EXIT."""
    parser = argparse.ArgumentParser(description=(sys.modules["__main__"].__doc__ or "").strip() or None)
    parser.add_argument("--out", default=DEFAULT_OUT,
                        help="folder the asset-relative outputs go under (default: %(default)s)")
    args = parser.parse_args()
    try:
        make(args.out)
    except ArtKitMissing as e:
        print("%s: skipped: %s" % (os.path.basename(sys.argv[0]), e), file=sys.stderr)
        sys.exit(MISSING_EXIT)
