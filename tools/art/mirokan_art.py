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
    from PIL import Image, ImageChops, ImageDraw, ImageFont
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


_fonts = {}   # plain faces by pixel size, for drawing
_styled = {}  # what font() hands out, by (size, bold)


def _face(size):
    if size not in _fonts:
        _fonts[size] = ImageFont.truetype(font_path(), size)
    return _fonts[size]


def font(size, bold=False):
    """The UI font at `size` pixels, a Pillow FreeTypeFont. IPAex Gothic has no
    bold face: bold=True gives the same face marked for faux bold.
    `embolden_px` is the extra stroke (fractional pixels each side) that
    outlined_text and button add; `embolden` is the whole-pixel stroke_width
    to pass to a plain draw.text (0 when not bold)."""
    key = (int(size), bool(bold))
    if key not in _styled:
        f = ImageFont.truetype(font_path(), key[0])
        f.embolden_px = round(key[0] * 0.022, 3) if bold else 0.0
        f.embolden = max(1, round(key[0] / 28)) if bold else 0
        _styled[key] = f
    return _styled[key]


def _scaled(box, s):
    return [round(v * s) for v in box]


def rounded_mask(w, h, radius, inset=0.0):
    """L-mode coverage of a rounded rectangle filling w x h, inset on all sides."""
    if w - 2 * inset <= 0 or h - 2 * inset <= 0:
        return Image.new("L", (w, h), 0)
    return shape_mask(w, h, (inset, inset, w - inset, h - inset), max(0.0, radius - inset))


def solid(w, h, color):
    return Image.new("RGBA", (w, h), tuple(color))


def _mix(stops, t):
    """Colour at t (0..1) between sorted (t, RGBA) stops."""
    if t <= stops[0][0]:
        return tuple(stops[0][1])
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            f = (t - t0) / (t1 - t0) if t1 > t0 else 1.0
            return tuple(round(a + (b - a) * f) for a, b in zip(c0, c1))
    return tuple(stops[-1][1])


def linear_gradient(w, h, stops, axis="y"):
    """RGBA image shaded along `axis` ("y": top to bottom, "x": left to right)
    through (t, RGBA) stops, t from 0 at the first row/column to 1 at the last."""
    n = h if axis == "y" else w
    strip = Image.new("RGBA", (1, n) if axis == "y" else (n, 1))
    px = strip.load()
    for i in range(n):
        c = _mix(stops, i / (n - 1) if n > 1 else 0.0)
        px[(0, i) if axis == "y" else (i, 0)] = c
    return strip.resize((w, h), Image.NEAREST)


def vertical_gradient(w, h, top, bottom):
    """RGBA image fading from `top` (first row) to `bottom` (last row)."""
    return linear_gradient(w, h, [(0.0, top), (1.0, bottom)], "y")


def radial_gradient(w, h, center, radius, stops):
    """RGBA image shaded by distance from `center` (pixel-centre coordinates),
    t = distance / radius through (t, RGBA) stops. Small pictures only: it is
    computed pixel by pixel."""
    img = Image.new("RGBA", (w, h))
    px = img.load()
    cx, cy = center
    for y in range(h):
        for x in range(w):
            d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            px[x, y] = _mix(stops, min(1.0, d / radius))
    return img


def ellipse_mask(w, h, box):
    """L-mode coverage of the ellipse inside box (left, top, right, bottom;
    fractional pixels allowed) on a w x h picture."""
    s = SUPERSAMPLE
    big = Image.new("L", (w * s, h * s), 0)
    b = _scaled(box, s)
    ImageDraw.Draw(big).ellipse([b[0], b[1], b[2] - 1, b[3] - 1], fill=255)
    return big.resize((w, h), Image.BOX)


def shape_mask(w, h, box, radius):
    """L-mode coverage of a rounded rectangle at box (fractional pixels
    allowed) on a w x h picture."""
    s = SUPERSAMPLE
    big = Image.new("L", (w * s, h * s), 0)
    b = _scaled(box, s)
    ImageDraw.Draw(big).rounded_rectangle([b[0], b[1], b[2] - 1, b[3] - 1], radius=round(radius * s), fill=255)
    return big.resize((w, h), Image.BOX)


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
    `edge_width` pixels in `edge` (None for the gold rim; edge_width 0 for
    none), and a faint light line just inside the rim."""
    fill = PALETTE["panel"] if fill is None else fill
    edge = PALETTE["panel_edge"] if edge is None else edge
    rim = edge_width if edge_width > 0 and edge[3] > 0 else 0
    body = vertical_gradient(w, h, lighten(fill, 0.07), darken(fill, 0.12))
    inner = rounded_mask(w, h, radius, rim)
    if not rim:
        return masked(body, inner)
    img = masked(solid(w, h, edge), rounded_mask(w, h, radius))
    # The body replaces the rim inside, so a see-through body shows no gold behind it.
    img = Image.composite(body, img, inner)
    if min(w, h) > 4 * (rim + 2):
        ring = ImageChops.subtract(inner, rounded_mask(w, h, radius, rim + 1))
        _over(img, masked(solid(w, h, with_alpha(lighten(fill, 0.25), 90)), ring))
    return img


def _text_masks(xy, text, size, width, bold, anchor):
    """(left, top, outline coverage, fill coverage) of text drawn at xy: drawn
    SUPERSAMPLE times larger and box-filtered down, so outline and faux-bold
    widths may be fractions of a pixel. Only the text's own box is drawn."""
    s = SUPERSAMPLE
    embolden = font(size, bold).embolden_px
    pad = int(width + embolden) + 3
    l, t, r, b = ImageDraw.Draw(Image.new("L", (1, 1))).textbbox(xy, text, font=_face(int(size)), anchor=anchor)
    left, top = int(l) - pad, int(t) - pad
    w, h = int(r) - left + pad + 1, int(b) - top + pad + 1
    big = _face(int(size) * s)
    at = ((xy[0] - left) * s, (xy[1] - top) * s)

    def mask(stroke):
        m = Image.new("L", (w * s, h * s), 0)
        ImageDraw.Draw(m).text(at, text, fill=255, font=big, anchor=anchor,
                               stroke_width=round(stroke * s), stroke_fill=255)
        return m.resize((w, h), Image.BOX)

    return left, top, mask(width + embolden), mask(embolden)


def outlined_text(img, xy, text, size, fill=None, outline=None, width=2, anchor="la", bold=False):
    """Draws `text` onto the RGBA `img` at xy (Pillow anchor) in the UI font,
    letters in `fill` ringed by `width` pixels of `outline`; bold thickens the
    letters (the font has no bold face). Composited, so it is correct on
    transparent pictures too. Returns img."""
    fill = PALETTE["text"] if fill is None else fill
    outline = PALETTE["text_outline"] if outline is None else outline
    if not text:
        return img
    ring = width if outline[3] > 0 else 0
    left, top, outer, inner = _text_masks(xy, text, size, ring, bold, anchor)
    layer = Image.new("RGBA", outer.size, (0, 0, 0, 0))
    if ring > 0:
        _over(layer, masked(solid(*outer.size, outline), outer))
    _over(layer, masked(solid(*outer.size, fill), inner))
    # Clip the text's box to the picture: alpha_composite refuses boxes outside it.
    x0, y0 = max(0, left), max(0, top)
    x1, y1 = min(img.width, left + layer.width), min(img.height, top + layer.height)
    if x1 > x0 and y1 > y0:
        img.alpha_composite(layer.crop((x0 - left, y0 - top, x1 - left, y1 - top)), (x0, y0))
    return img


def magnifier_icon(size, color=None):
    """A size x size magnifying glass (the investigate mark) in `color`
    (default: the label colour), ringed in the text outline so it reads like
    outlined text."""
    color = PALETTE["text"] if color is None else color
    s = SUPERSAMPLE
    n = size * s

    def shape(grow):
        m = Image.new("L", (n, n), 0)
        d = ImageDraw.Draw(m)
        lens = size * 0.30 * s
        cx = cy = size * 0.40 * s
        ring = size * 0.11 * s + 2 * grow
        d.ellipse([cx - lens - grow, cy - lens - grow, cx + lens + grow, cy + lens + grow],
                  outline=255, width=round(ring))
        hx0, hy0 = cx + lens * 0.72, cy + lens * 0.72
        hx1 = hy1 = size * 0.90 * s
        d.line([hx0, hy0, hx1, hy1], fill=255, width=round(size * 0.16 * s + 2 * grow))
        r = (size * 0.16 * s + 2 * grow) / 2
        d.ellipse([hx1 - r, hy1 - r, hx1 + r, hy1 + r], fill=255)
        return m.resize((size, size), Image.BOX)

    outline = max(1.0, size / 16) * s
    img = masked(solid(size, size, PALETTE["text_outline"]), shape(outline))
    img.alpha_composite(masked(solid(size, size, color), shape(0)))
    return img


_BUTTON_STATES = ("normal", "pressed", "disabled")
# Palette names of body, rim and label for each state.
_BUTTON_LOOK = {
    "normal": ("button", "panel_edge", "text"),
    "pressed": ("button_pressed", "accent", "highlight"),
    "disabled": ("button_disabled", "disabled", "disabled"),
}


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
    fill, edge, text = (PALETTE[name] for name in _BUTTON_LOOK[state])
    top = depth if state == "pressed" else 0
    img.alpha_composite(panel(w, body_h, radius, fill, edge, rim), (0, top))

    if icon is not None and (icon.width > w or icon.height > body_h):
        raise ValueError("a %dx%d icon does not fit on a %dx%d button" % (icon.width, icon.height, w, h))
    if icon is not None and state == "disabled":
        icon = _greyed(icon)
    icon_w = icon.width if icon is not None else 0
    # The label shrinks until it fits between the rounded ends, down to 10 pixels.
    room = w - 2 * radius
    size = max(10, round(body_h * 0.46))
    while True:
        gap = round(size * 0.35) if icon is not None and label else 0
        label_w = label_left = 0
        if label:
            label_left, _, r, _ = font(size, True).getbbox(label, anchor="lm")
            label_w = r - label_left
        total = label_w + icon_w + gap
        if total <= room or size <= 10:
            break
        size -= 1
    x = (w - total) // 2
    cy = top + body_h // 2
    if icon is not None:
        img.alpha_composite(icon, (x, cy - icon.height // 2))
        x += icon_w + gap
    if label:
        outline = PALETTE["text_outline"] if state != "disabled" else with_alpha(PALETTE["text_outline"], 160)
        outlined_text(img, (x - label_left, cy), label, size, fill=text, outline=outline, width=2, anchor="lm", bold=True)
    return img


def button_set(w, h, label):
    """The three pictures of one button: {"normal", "pressed", "disabled"}."""
    return {state: button(w, h, label, state) for state in _BUTTON_STATES}


def _publish(tmp, path):
    """Gives the temporary file ordinary permissions (mkstemp makes it private)
    and renames it over path."""
    mask = os.umask(0)
    os.umask(mask)
    os.chmod(tmp, 0o666 & ~mask)
    os.replace(tmp, path)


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
        _publish(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise
    return path


def save_jpeg(img, out_root, relpath, quality=88):
    """Deterministic baseline JPEG (fixed quality and subsampling) for large
    photographic pictures such as backgrounds, written through a rename."""
    path = os.path.join(out_root, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".part"
    img.convert("RGB").save(tmp, "JPEG", quality=quality, optimize=False, progressive=False, subsampling=2)
    os.replace(tmp, path)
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
        _publish(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise
    return path


def run(make, default_out=None):
    """Entry point of an art script: parses --out DIR (default: the repository's
    assets/, or default_out for a script whose pictures live elsewhere, such as
    docs/images) and calls make(out_root). --print-out-root prints that default
    and exits: the art check compares a script's outputs with the files there.
    A missing font exits with MISSING_EXIT."""
    default_out = DEFAULT_OUT if default_out is None else default_out
    parser = argparse.ArgumentParser(description=(sys.modules["__main__"].__doc__ or "").strip() or None,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=default_out,
                        help="folder the outputs go under at their relative paths (default: %(default)s)")
    parser.add_argument("--print-out-root", action="store_true",
                        help="print the default output folder and exit")
    args = parser.parse_args()
    if args.print_out_root:
        print(os.path.abspath(default_out))
        return
    try:
        make(args.out)
    except ArtKitMissing as e:
        print("%s: skipped: %s" % (os.path.basename(sys.argv[0]), e), file=sys.stderr)
        sys.exit(MISSING_EXIT)


# --- lettering in either face, nine-slice stretching, text files ------------
# Titles and headings of the title screens are set in IPAex Mincho (Debian's
# fonts-ipaexfont-mincho); everything else keeps the UI face above.

_MINCHO_PATHS = (
    "/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-mincho.ttf",
)
_faces = {}  # (face, pixel size) -> FreeTypeFont


def mincho_path():
    for path in _MINCHO_PATHS:
        if os.path.isfile(path):
            return path
    raise ArtKitMissing("the title font (IPAex Mincho) is not installed; looked for "
                        + ", ".join(_MINCHO_PATHS)
                        + ". Install it with: scripts/setup.sh --art")


def face(size, name="gothic"):
    """The plain face `name` ("gothic": the UI font, "mincho": the title font)
    at `size` pixels."""
    key = (name, int(size))
    if key not in _faces:
        if name == "gothic":
            path = font_path()
        elif name == "mincho":
            path = mincho_path()
        else:
            raise ValueError("face must be 'gothic' or 'mincho', not %r" % (name,))
        _faces[key] = ImageFont.truetype(path, key[1])
    return _faces[key]


def _spaced_advances(text, fnt, spacing):
    """x offset of every character of text set with `spacing` extra pixels
    between characters, and the whole width."""
    xs, x = [], 0.0
    for i, ch in enumerate(text):
        xs.append(x)
        x += fnt.getlength(ch) + (spacing if i + 1 < len(text) else 0)
    return xs, x


def lettering(img, xy, text, size, face_name="mincho", fill=None, outline=None, width=2.0,
              anchor="mm", spacing=0.0, shadow=None):
    """Draws `text` on the RGBA `img` like outlined_text, in the face
    `face_name`, with `spacing` extra pixels between the characters. `fill` is
    a colour or an RGBA picture of the text's size (a gradient) stretched over
    the letters' box; `shadow` (dx, dy, RGBA) adds a drop shadow of the outline
    shape. Anchor: two letters as Pillow's, of the whole line ("mm", "lm",
    "rm", "ls", "ms" ...). Returns img."""
    if not text:
        return img
    fill = PALETTE["text"] if fill is None else fill
    outline = PALETTE["text_outline"] if outline is None else outline
    s = SUPERSAMPLE
    big = face(size * s, face_name)
    xs, total = _spaced_advances(text, big, spacing * s)
    ascent, descent = big.getmetrics()
    ring = width if outline[3] > 0 else 0
    pad = int(ring * s) + 4 * s
    w, h = int(total) + 2 * pad, ascent + descent + 2 * pad
    fill_mask = Image.new("L", (w, h), 0)
    ring_mask = Image.new("L", (w, h), 0)
    for x, ch in zip(xs, text):
        at = (pad + x, pad)
        ImageDraw.Draw(fill_mask).text(at, ch, font=big, fill=255)
        if ring:
            ImageDraw.Draw(ring_mask).text(at, ch, font=big, fill=255, stroke_width=round(ring * s), stroke_fill=255)
    # Where the anchor point lies inside the drawn box, in supersampled pixels.
    ax = {"l": pad, "m": pad + total / 2, "r": pad + total}[anchor[0]]
    ay = {"a": pad, "t": pad, "m": pad + (ascent + descent) / 2, "s": pad + ascent,
          "b": pad + ascent + descent, "d": pad + ascent + descent}[anchor[1]]
    left = xy[0] - ax / s
    top = xy[1] - ay / s
    # Place the supersampled box on whole pixels so the reduction is exact.
    ox, oy = left - int(left // 1), top - int(top // 1)
    cw, ch = (w // s + 2) * s, (h // s + 2) * s  # whole output pixels
    layers = []
    for m in (ring_mask, fill_mask):
        canvas = Image.new("L", (cw, ch), 0)
        canvas.paste(m, (round(ox * s), round(oy * s)))
        layers.append(canvas.resize((cw // s, ch // s), Image.BOX))
    ring_small, fill_small = layers
    lw, lh = fill_small.size
    layer = Image.new("RGBA", (lw, lh), (0, 0, 0, 0))
    if shadow is not None:
        dx, dy, colour = shadow
        shade = Image.new("RGBA", (lw, lh), (0, 0, 0, 0))
        shade.paste(masked(solid(lw, lh, colour), ring_small if ring else fill_small), (dx, dy))
        _over(layer, shade)
    if ring:
        _over(layer, masked(solid(lw, lh, outline), ring_small))
    if isinstance(fill, Image.Image):
        box = fill_small.getbbox() or (0, 0, lw, lh)
        paint = Image.new("RGBA", (lw, lh), (0, 0, 0, 0))
        paint.paste(fill.convert("RGBA").resize((box[2] - box[0], box[3] - box[1]), Image.BILINEAR), box[:2])
        _over(layer, masked(paint, fill_small))
    else:
        _over(layer, masked(solid(lw, lh, fill), fill_small))
    x0, y0 = int(left // 1), int(top // 1)
    cx0, cy0 = max(0, x0), max(0, y0)
    cx1, cy1 = min(img.width, x0 + lw), min(img.height, y0 + lh)
    if cx1 > cx0 and cy1 > cy0:
        img.alpha_composite(layer.crop((cx0 - x0, cy0 - y0, cx1 - x0, cy1 - y0)), (cx0, cy0))
    return img


def lettering_width(text, size, face_name="mincho", spacing=0.0):
    """Width in pixels of `text` as lettering draws it."""
    return _spaced_advances(text, face(size, face_name), spacing)[1]


def nine_slice(picture, w, h, insets=None):
    """picture stretched to w x h as the engine's nine-slice sprite does it:
    insets (x, y, width, height) mark the stretched middle, in pixels from the
    picture's top left; None (or a zero rectangle) takes the middle third each
    way. Corners keep their size, edges stretch along, the middle both ways; a
    size smaller than the two corners shrinks them in proportion."""
    pw, ph = picture.size
    if not insets or insets[2] <= 0 or insets[3] <= 0:
        insets = (pw / 3, ph / 3, pw / 3, ph / 3)
    x, y, iw, ih = insets
    x = max(0.0, min(float(x), pw))
    y = max(0.0, min(float(y), ph))
    iw = max(0.0, min(float(iw), pw - x))
    ih = max(0.0, min(float(ih), ph - y))

    def cuts(total, start, inner, target):
        a, c = start, total - start - inner
        if a + c > target:  # shrink both caps in proportion
            k = target / (a + c) if a + c > 0 else 0
            return [(0, start, 0, a * k), (start + inner, total, target - c * k, target)]
        return [(0, start, 0, a), (start, start + inner, a, target - c), (start + inner, total, target - c, target)]

    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    src = picture.convert("RGBA")
    for sx0, sx1, dx0, dx1 in cuts(pw, x, iw, w):
        for sy0, sy1, dy0, dy1 in cuts(ph, y, ih, h):
            tw, th = round(dx1) - round(dx0), round(dy1) - round(dy0)
            if tw <= 0 or th <= 0 or sx1 - sx0 <= 0 or sy1 - sy0 <= 0:
                continue
            part = src.crop((round(sx0), round(sy0), round(sx1), round(sy1)))
            out.paste(part.resize((tw, th), Image.BILINEAR), (round(dx0), round(dy0)))
    return out


# Characters that may not begin a Japanese line, and those that may not end one.
_NO_LINE_START = set("、。，．・：；？！ー…‥）」』】〕］｝〉》ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ)]},.:;!?")
_NO_LINE_END = set("（「『【〔［｛〈《([{")


def wrap_japanese(text, width):
    """Breaks one paragraph into lines of at most `width` characters, never
    starting a line with closing punctuation or a small kana and never ending
    one with an opening bracket (the character moves to the next line)."""
    lines, rest = [], text
    while len(rest) > width:
        cut = width
        while cut > 1 and (rest[cut] in _NO_LINE_START or rest[cut - 1] in _NO_LINE_END):
            cut -= 1
        lines.append(rest[:cut])
        rest = rest[cut:]
    lines.append(rest)
    return lines


def write_text(out_root, relpath, text):
    """Writes text as UTF-8 with "\\n" line ends at out_root/relpath, through a
    temporary file and a rename as in save."""
    path = os.path.join(out_root, relpath)
    folder = os.path.dirname(path)
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(prefix=".art-", suffix=".txt", dir=folder)
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        _publish(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise
    return path


def save_quantized(img, out_root, relpath, colours=64):
    """Writes img as a palette PNG of at most `colours` RGBA colours (alpha
    kept per colour), for pictures of few colours such as lettering on a clear
    field: a third or less of the bytes of save. No dithering, so flat areas
    stay flat (soft gradients band: keep those for save) and the result is the
    same every run."""
    rgba = Image.new("RGBA", img.size)
    rgba.paste(img.convert("RGBA"))
    pal = rgba.quantize(colors=colours, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
    path = os.path.join(out_root, relpath)
    folder = os.path.dirname(path)
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(prefix=".art-", suffix=".png", dir=folder)
    try:
        with os.fdopen(fd, "wb") as f:
            pal.save(f, "PNG", compress_level=9, optimize=False)
        _publish(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise
    return path
