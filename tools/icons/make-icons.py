#!/usr/bin/env python3
"""Regenerates the PNG icons under data/icons.

Needs, on the developer's machine only: the Debian packages tango-icon-theme
(public-domain artwork), librsvg2-bin (rsvg-convert), imagemagick (convert) and,
optionally, optipng. The PNG files it writes are committed, so neither builds
nor CI need any of these.

Recipes: "tango:NAME" copies the Tango icon NAME; "svg:NAME" renders svg/NAME.svg
drawn for Quarrix; a list puts badges over its first entry: "svg:NAME" or
"svg:NAME:blue" for a badge from svg/ (blue turns its green to blue), or
"tango:NAME" for a half-size Tango icon in the lower right corner.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SVG_DIR = os.path.join(HERE, "svg")
OUT_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "data", "icons"))
TANGO_DIR = "/usr/share/icons/Tango"

PASTE = "tango:edit-paste"
FIND = "tango:edit-find"

TOOLBAR = {
    # commands, by lower-case command key
    "filenew": "tango:document-new",
    "fileopen": "tango:document-open",
    "fileopensample": "tango:x-office-document-template",
    "fileimport": ["tango:text-x-generic", "svg:badge-left"],
    "filesave": "tango:document-save",
    "filesaveas": "tango:document-save-as",
    "fileexport": ["tango:x-office-document", "svg:badge-right"],
    "fileproperties": "tango:document-properties",
    "fileprintsetup": "tango:printer",
    "fileprintpreview": "tango:document-print-preview",
    "fileprint": "tango:document-print",
    "fileprintpdf": "tango:gnome-mime-application-pdf",
    "filequit": "tango:system-log-out",
    "editundo": "tango:edit-undo",
    "editredo": "tango:edit-redo",
    "editcut": "tango:edit-cut",
    "editcopy": "tango:edit-copy",
    "editpaste": PASTE,
    "editpasteplain": [PASTE, "tango:text-x-generic"],
    "editpastechild": [PASTE, "svg:badge-right"],
    "editpastebefore": [PASTE, "svg:badge-up"],
    "editpasteafter": [PASTE, "svg:badge-down"],
    "editpasteclonechild": [PASTE, "svg:badge-right:blue"],
    "editpasteclonebefore": [PASTE, "svg:badge-up:blue"],
    "editpastecloneafter": [PASTE, "svg:badge-down:blue"],
    "noderename": "svg:noderename",
    "nodeaddchild": "svg:nodeaddchild",
    "nodeinsertbefore": "svg:nodeinsertbefore",
    "nodeinsertafter": "svg:nodeinsertafter",
    "nodedelete": "tango:edit-delete",
    "nodeindent": "tango:format-indent-more",
    "nodeunindent": "tango:format-indent-less",
    "nodemoveup": "tango:go-up",
    "nodemovedown": "tango:go-down",
    "nodemovefirst": "tango:go-top",
    "nodemovelast": "tango:go-bottom",
    "datanodetype": "svg:datanodetype",
    "dataconfigtype": "tango:applications-system",
    "datacopytype": ["tango:applications-system", "svg:badge-left"],
    "datavisualconfig": "svg:datavisualconfig",
    "datasortnodes": "svg:datasortnodes",
    "datanumbering": "svg:datanumbering",
    "dataregenrefs": "tango:view-refresh",
    "dataclonematches": "svg:dataclonematches",
    "datadetachclones": "svg:datadetachclones",
    "dataflatcategory": "svg:dataflatcategory",
    "dataaddcategory": "svg:dataaddcategory",
    "dataswapcategory": "svg:dataswapcategory",
    "toolsfindtext": FIND,
    "toolsfindcondition": "tango:system-search",
    "toolsfindreplace": "tango:edit-find-replace",
    "toolsfiltertext": "svg:toolsfiltertext",
    "toolsfiltercondition": "svg:toolsfiltercondition",
    "toolsspellcheck": ["tango:text-x-generic", "svg:badge-check"],
    "toolsgenoptions": "tango:preferences-system",
    "toolsshortcuts": "tango:preferences-desktop-keyboard-shortcuts",
    "toolstoolbars": "tango:preferences-system-windows",
    "toolsfonts": "tango:preferences-desktop-font",
    "toolscolors": "svg:toolscolors",
    "formatboldfont": "tango:format-text-bold",
    "formatitalicfont": "tango:format-text-italic",
    "formatunderlinefont": "tango:format-text-underline",
    "formatfontsize": "svg:formatfontsize",
    "formatfontcolor": "svg:formatfontcolor",
    "formatextlink": "tango:internet-web-browser",
    "formatintlink": "svg:link",
    "formatinsertdate": "tango:x-office-calendar",
    "formatselectall": "tango:edit-select-all",
    "formatclearformat": "tango:edit-clear",
    "viewexpandbranch": "svg:viewexpandbranch",
    "viewcollapsebranch": "svg:viewcollapsebranch",
    "viewprevselect": "tango:go-previous",
    "viewnextselect": "tango:go-next",
    "viewdataoutput": "tango:x-office-document",
    "viewdataeditor": "tango:accessories-text-editor",
    "viewtitlelist": "svg:viewtitlelist",
    "viewbreadcrumb": "svg:viewbreadcrumb",
    "viewshowchildpane": "svg:viewshowchildpane",
    "viewshowdescend": "svg:viewshowdescend",
    "winnewwindow": "tango:window-new",
    "winclosewindow": ["svg:window", "svg:badge-close"],
    "helpbasic": "tango:help-browser",
    "helpfull": ["tango:x-office-document", "tango:help-browser"],
    "helpabout": "tango:dialog-information",
    "incremsearchstart": [FIND, "svg:badge-play"],
    "incremsearchnext": [FIND, "svg:badge-down"],
    "incremsearchprev": [FIND, "svg:badge-up"],
    # window, help window and print preview
    "treelogo": "svg:treelogo",
    "helpback": "tango:go-previous",
    "helpforward": "tango:go-next",
    "helphome": "tango:go-home",
    "helpprevious": [FIND, "svg:badge-up"],
    "helpnext": [FIND, "svg:badge-down"],
    "printpreviewzoomwidth": "svg:printpreviewzoomwidth",
    "printpreviewzoomall": "svg:printpreviewzoomall",
    "printpreviewzoomin": [FIND, "svg:badge-plus"],
    "printpreviewzoomout": [FIND, "svg:badge-minus"],
    "printpreviewprevious": "tango:go-previous",
    "printpreviewnext": "tango:go-next",
    "printpreviewsingle": "svg:printpreviewsingle",
    "printpreviewdouble": "svg:printpreviewdouble",
}

TREE = {
    "default": "svg:default",
    "folder": "tango:folder",
    "folderopen": "tango:folder-open",
    "document": "tango:x-office-document",
    "text": "tango:text-x-generic",
    "note": "svg:note",
    "task": "svg:task",
    "check": "svg:check",
    "person": "svg:person",
    "people": "tango:system-users",
    "book": "svg:book",
    "addressbook": "tango:x-office-address-book",
    "bookmark": "svg:bookmark",
    "link": "svg:link",
    "web": "tango:internet-web-browser",
    "mail": "tango:internet-mail",
    "star": "svg:star",
    "heart": "tango:emblem-favorite",
    "flag": "svg:flag",
    "calendar": "tango:x-office-calendar",
    "image": "tango:image-x-generic",
    "music": "tango:audio-x-generic",
    "video": "tango:video-x-generic",
    "home": "tango:user-home",
    "computer": "tango:computer",
    "trash": "tango:user-trash",
    "package": "tango:package-x-generic",
    "spreadsheet": "tango:x-office-spreadsheet",
    "presentation": "tango:x-office-presentation",
    "drawing": "tango:x-office-drawing",
    "important": "tango:emblem-important",
    "warning": "tango:dialog-warning",
    "error": "tango:dialog-error",
    "idea": "tango:dialog-information",
    "question": "tango:help-browser",
    "attachment": "tango:mail-attachment",
    "lock": "tango:emblem-readonly",
    "sun": "tango:weather-clear",
}

# the window icon also gets a large size for task bars and window switchers
LARGE = {"treelogo": 64}


def tango_file(name, size):
    found = sorted(glob.glob(os.path.join(TANGO_DIR, f"{size}x{size}", "*", name + ".png")))
    if not found:
        sys.exit(f"Tango icon {name} not found at {size}x{size}")
    return os.path.realpath(found[0])


def render_svg(name, size, target, variant=None):
    with open(os.path.join(SVG_DIR, name + ".svg"), encoding="utf-8") as f:
        text = f.read()
    if variant == "blue":
        text = text.replace("#73d216", "#729fcf").replace("#4e9a06", "#204a87")
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as tmp:
        tmp.write(text)
    try:
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", target,
                        tmp.name], check=True)
    finally:
        os.unlink(tmp.name)


def make_layer(recipe, size, target, badge=False):
    kind, name, *variant = recipe.split(":")
    if kind == "tango":
        if badge:
            subprocess.run(["convert", tango_file(name, size), "-resize", "50%", target],
                           check=True)
        else:
            shutil.copyfile(tango_file(name, size), target)
    elif kind == "svg":
        render_svg(name, size, target, variant[0] if variant else None)
    else:
        sys.exit(f"unknown recipe {recipe}")


def make_icon(recipe, size, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    layers = recipe if isinstance(recipe, list) else [recipe]
    with tempfile.TemporaryDirectory() as tmp:
        paths = []
        for index, layer in enumerate(layers):
            path = os.path.join(tmp, f"{index}.png")
            make_layer(layer, size, path, badge=index > 0)
            paths.append(path)
        if len(paths) == 1:
            shutil.copyfile(paths[0], target)
        else:
            command = ["convert", paths[0]]
            for path in paths[1:]:
                command += [path, "-gravity", "southeast", "-composite"]
            subprocess.run(command + [target], check=True)
    if shutil.which("optipng"):
        subprocess.run(["optipng", "-quiet", "-o5", "-strip", "all", target], check=True)


def main():
    for sub in ("toolbar", "tree"):
        shutil.rmtree(os.path.join(OUT_DIR, sub), ignore_errors=True)
    for name, recipe in TOOLBAR.items():
        for size in (16, 32):
            make_icon(recipe, size, os.path.join(OUT_DIR, "toolbar", f"{size}x{size}",
                                                 name + ".png"))
        if name in LARGE:
            make_icon(recipe, LARGE[name], os.path.join(OUT_DIR, "toolbar", name + ".png"))
    for name, recipe in TREE.items():
        make_icon(recipe, 16, os.path.join(OUT_DIR, "tree", name + ".png"))
    print(f"{len(TOOLBAR)} toolbar icons, {len(TREE)} tree icons in {OUT_DIR}")


if __name__ == "__main__":
    main()
