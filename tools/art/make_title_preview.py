#!/usr/bin/python3
"""Draws docs/images/title-flow-sheet.jpg: every screen of the title flow
composed from its committed layouts and pictures (tools/art/layout_preview.py),
with what the game adds itself put where the game puts it (the story list in
its scroll view, the loading caption and gauge, the terms text, the inquiry
form's radio buttons, labels and edit boxes, the dimming behind dialogs).

    /usr/bin/python3 tools/art/make_title_preview.py [--out DIR]   (default: docs/images)
    /usr/bin/python3 -c 'import make_title_preview as m; m.screens()["title"].show()'   (one at full size)
"""
import copy
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_art as art  # noqa: E402
import layout_preview as lp  # noqa: E402
import make_title_art as title_art  # noqa: E402
from PIL import Image  # noqa: E402

W, H = 1334, 750
ASSETS = art.DEFAULT_OUT
FONT = "fonts/Hannari.ttf"


def layout(relpath):
    return lp.load(relpath, ASSETS)["root"]


def text_node(name, at, text, size, colour=(255, 255, 255), **fields):
    return dict({"type": "text", "name": name, "position": list(at), "text": text, "font": FONT,
                 "fontSize": size, "textColor": list(colour)}, **fields)


def dim(alpha):
    return {"type": "colorLayer", "name": "dim", "size": [W, H], "color": [0, 0, 0], "opacity": alpha}


def set_fields(root, name, **fields):
    n = lp.find(root, name)
    if n is not None:
        n.update(fields)
    return n


def logo_screen():
    return [{"type": "sprite", "name": "logo", "position": [W / 2, H / 2], "image": "images/Main/QVT_LOGO_new_app01.png"}]


def loading_screen(share=0.6):
    root = layout("images/Loading/MainScene.csb")
    frame = lp.find(root, "research_gauge_frame")
    bar = lp.find(root, "research_gauge_scale")
    with Image.open(os.path.join(ASSETS, bar["image"])) as img:
        bw, bh = img.size
    x, y = bar["position"]
    # The game moves the bar into a clipping node and widens the clip with the work done.
    root["children"].remove(bar)
    root["children"].append({"type": "node", "name": "gauge_clip", "z": bar.get("z", 0),
                             "clip": [x - bw / 2, y - bh / 2, bw * share, bh], "children": [bar]})
    root["children"].append(text_node("caption", frame["position"], "データチェック中...", 32, z=2))
    button = set_fields(root, "button01", bright=False)
    assert button is not None
    return [root, dim(128)]


def title_screen(offset_y=-1330, last=9, chapter=2):
    root = layout("images/Main/top1_0.csb")
    content = layout("images/Main/title_btn.csb")
    root["children"].append({"type": "scrollView", "name": "story_list", "position": [793, 135], "size": [350, 490],
                             "innerSize": [350, 1820], "offset": [0, offset_y], "z": 1, "children": [content]})
    titles = {n: t for n, t, _ in title_art.STORIES}
    if last:
        set_fields(root, "lbl_continue_chapter", text="%s %d章" % (titles[last], chapter), visible=True)
    else:
        set_fields(root, "bt_continue", bright=False)
    top, bottom = offset_y <= -1330 + 5, offset_y >= -5
    set_fields(root, "bt_up", bright=not top)
    set_fields(root, "bt_down", bright=not bottom)
    return [root]


def story_title_screen(story, continue_chapter=0, cleared=0, list_open=False):
    root = layout("images/Main/title.csb")
    bg = {"type": "sprite", "name": "background", "position": [W / 2, H / 2],
          "image": "Assets/c%03d/images/bg/bg00.jpg" % story}
    if continue_chapter:
        set_fields(root, "lbl_continue_chapter", text="%d章" % continue_chapter, visible=True)
    else:
        set_fields(root, "btn_continue", bright=False)
    if list_open:
        start = lp.find(root, "btn_start")
        sx, sy = start["position"]
        n = min(cleared + 1, 4)
        for i in range(1, n + 1):
            set_fields(root, "btn_chapter%d" % i, opacity=255, position=[sx, (n - i) * 130 + 110])
        start["position"] = [sx - 500, sy]
        set_fields(root, "lbl_1", opacity=0)
        set_fields(root, "btn_continue", opacity=0)
    return [bg, root]


def notes_screen(story, name):
    return story_title_screen(story) + [layout("images/Main/%s.csb" % name)]


def agreement_screen():
    page = layout("images/Main/Agreement.csb")
    scroll_scene = layout("images/Main/AgreementScroll.csb")
    view = lp.find(scroll_scene, "scroll_view")
    with open(os.path.join(ASSETS, "text/agreement.txt"), encoding="utf-8") as f:
        text = f.read()
    # As the game fills it: pieces cut at 36 characters, 31 points apart, the first at the top.
    lines = []
    for piece in text.split("\n"):
        lines += [piece[i:i + 36] for i in range(0, len(piece), 36)] or [""]
    vw, vh = view["size"]
    content_h = max(len(lines) * 31, vh)
    view["innerSize"] = [vw, content_h]
    view["children"] = []
    f = art.face(28, "gothic")
    a, d = f.getmetrics()
    for i, line in enumerate(lines):
        if line:
            width = f.getlength(line)
            view["children"].append(text_node("line%d" % i, [width / 2, content_h - i * 31 - (a + d) / 2], line, 28))
    page["children"].append(scroll_scene)
    return [dim(192), page]


def inquiry_screen():
    page = layout("images/Main/Inquiry.csb")
    for i, label in enumerate(("不具合", "要望", "質問")):
        page["children"].append({"type": "radioButton", "name": "radio%d" % i, "position": [200 + 400 * i, 500],
                                 "off": "images/Main/radio_button_off.png", "on": "images/Main/radio_button_on.png",
                                 "selected": i == 0, "z": 2})
        page["children"].append(text_node("category%d" % i, [260 + 400 * i, 500], label, 30, z=2))
    sample = {"body": "タイトル画面で「つづきから」を押すと、\n前の章から始まってしまいます。",
              "addr": "player@example.org", "name": "山田 花子"}
    for name, typed in sample.items():
        holder = lp.find(page, name)
        holder["visible"] = False
        w, h = holder["size"]
        picture = "images/Main/bg_inquiry_editbox.png" if name == "body" else "images/Main/bg_inquiry_editbox2.png"
        box = {"type": "nineSlice", "name": "edit_" + name, "image": picture, "size": [w, h],
               "position": holder["position"], "anchor": holder.get("anchor", [0.5, 0.5]), "z": 1}
        if name == "body":
            box["children"] = [text_node("typed", [8, h - 8], typed, 30, (0, 0, 0), anchor=[0, 1], width=w - 16)]
        else:
            box["children"] = [text_node("typed", [8, h / 2], typed, 30, (0, 0, 0), anchor=[0, 0.5])]
        page["children"].append(box)
    return [dim(192), page]


def thanks_screen():
    return [dim(192), layout("images/Main/Thanks.csb")]


def screens():
    """Every screen at full size, by name, in the sheet's order."""
    built = {
        "logo": logo_screen(),
        "loading": loading_screen(),
        "title": title_screen(),
        "title, list at its end": title_screen(offset_y=0, last=0),
        "story 9, continue": story_title_screen(9, continue_chapter=2, cleared=1),
        "story 17, chapter list": story_title_screen(17, continue_chapter=3, cleared=3, list_open=True),
        "story 20, first start": story_title_screen(20),
        "notes 1": notes_screen(20, "notes1"),
        "notes 2": notes_screen(20, "notes2"),
        "terms": title_screen() + agreement_screen(),
        "inquiry": title_screen() + inquiry_screen(),
        "thanks": title_screen() + thanks_screen(),
    }
    return {name: lp.compose(copy.deepcopy(nodes), ASSETS) for name, nodes in built.items()}


def make(out):
    shots = screens()
    cols, tw, th, gap, cap = 2, W // 2, H // 2, 16, 34
    rows = (len(shots) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * tw + (cols + 1) * gap, rows * (th + cap) + (rows + 1) * gap), art.PALETTE["ink"])
    for i, (name, shot) in enumerate(shots.items()):
        x = gap + (i % cols) * (tw + gap)
        y = gap + (i // cols) * (th + cap + gap)
        art.outlined_text(sheet, (x, y + 4), name, 20, fill=art.PALETTE["accent"])
        sheet.alpha_composite(shot.resize((tw, th), Image.LANCZOS), (x, y + cap))
    art.save_jpeg(sheet, out, "title-flow-sheet.jpg", quality=84)


if __name__ == "__main__":
    art.run(make, default_out=os.path.join(art.REPO_ROOT, "docs", "images"))
