#!/usr/bin/python3
"""Builds the interface's own CJK faces from the installed Noto CJK collections.

The screens draw a few hundred distinct Chinese characters, but the full faces carry 65,535 glyphs
whose tables FreeType and HarfBuzz load whole. Each face made here keeps only the characters the
program's own texts and its shipped course names use (ASCII, Latin-1, CJK punctuation and the
full-width forms besides), every kept glyph byte for byte (outline, hints, metrics, layout
features), under a family name of its own so the system's fonts never resolve to it.

    ui_fonts.py chars OUT SRC_DIR COURSEDATA_DIR   the character list (rewritten only when it changes)
    ui_fonts.py subset CHARS COLLECTION INDEX FAMILY OUT
"""

import os
import sys
import unicodedata
from pathlib import Path

# Ranges every face keeps whatever the texts use: learners type digits, Latin letters and
# full-width punctuation into fields drawn in these faces.
ALWAYS = [(0x20, 0x7E), (0xA0, 0xFF), (0x2010, 0x2027), (0x2030, 0x203B), (0x3000, 0x303F), (0xFF01, 0xFFEF)]

SOURCE_SUFFIXES = {".cpp", ".h", ".ui"}

# Course files whose columns name what the catalogue menus, lesson pickers and book trees show.
NAME_COLUMNS = {"book", "level", "unit", "lesson", "caption"}


def source_chars(src_dir):
    chars = set()
    for path in sorted(Path(src_dir).rglob("*")):
        if path.suffix in SOURCE_SUFFIXES and path.is_file():
            chars.update(c for c in path.read_text(encoding="utf-8") if ord(c) > 0x7E)
    return chars


def course_name_chars(coursedata_dir):
    chars = set()
    for path in sorted(Path(coursedata_dir).rglob("*.tsv")):
        lines = path.read_text(encoding="utf-8").splitlines()
        if not lines:
            continue
        header = lines[0].split("\t")
        wanted = [i for i, name in enumerate(header) if name in NAME_COLUMNS]
        for line in lines[1:]:
            fields = line.split("\t")
            for i in wanted:
                if i < len(fields):
                    chars.update(c for c in fields[i] if ord(c) > 0x7E)
    return chars


def write_chars(out, src_dir, coursedata_dir):
    chars = source_chars(src_dir) | course_name_chars(coursedata_dir)
    for first, last in ALWAYS:
        chars.update(chr(c) for c in range(first, last + 1))
    # No combining marks: the faces' glyph class table only classes marks these characters leave
    # out, so the subset drops it, and without it HarfBuzz would class every mark by its Unicode
    # category (the ideographic tone marks would lose their advance). The full face draws them.
    kept = (c for c in chars if (not c.isspace() or c == " ") and not unicodedata.category(c).startswith("M"))
    text = "".join(sorted(kept)) + "\n"
    out = Path(out)
    # The faces are rebuilt only when the list changes, not at every edit of a source file.
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_text(text, encoding="utf-8")


def rename(font, family):
    """Gives the subset a family of its own: every name record that names the face, in every
    language (the collections carry Chinese ones too), and the CFF table's own names."""
    name = font["name"]
    style = name.getDebugName(2) or "Regular"
    ps_family = family.replace(" ", "")
    full = family if style == "Regular" else f"{family} {style}"
    replaced = {
        1: family,
        3: f"{ps_family}-{style};subset",
        4: full,
        6: f"{ps_family}-{style}",
    }
    for record in list(name.names):
        if record.nameID in (16, 17, 21, 22):
            name.removeNames(nameID=record.nameID)
        elif record.nameID in replaced:
            record.string = replaced[record.nameID]
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [f"{ps_family}-{style}"]
        top = cff[0]
        top.FamilyName = family
        top.FullName = full


def subset(chars_file, collection, index, family, out):
    from fontTools import subset as ftsubset
    from fontTools.ttLib import TTFont

    text = Path(chars_file).read_text(encoding="utf-8").rstrip("\n")
    options = ftsubset.Options()
    options.font_number = int(index)
    options.layout_features = ["*"]
    options.layout_scripts = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.notdef_outline = True
    options.notdef_glyph = True
    options.hinting = True
    options.legacy_kern = True
    options.glyph_names = False
    options.symbol_cmap = True
    options.legacy_cmap = True
    options.prune_unicode_ranges = False
    options.recalc_bounds = False
    options.recalc_timestamp = False
    options.recalc_average_width = False
    options.recalc_max_context = False
    options.canonical_order = False
    options.desubroutinize = False
    # The baseline table holds plain coordinates, no glyph references: it is kept as it is.
    options.drop_tables = [t for t in options.drop_tables if t != "BASE"]
    options.no_subset_tables = options.no_subset_tables + ["BASE"]

    font = TTFont(collection, fontNumber=int(index), lazy=False, recalcBBoxes=False, recalcTimestamp=False)
    subsetter = ftsubset.Subsetter(options=options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    rename(font, family)
    tmp = out + ".tmp"
    font.save(tmp)
    os.replace(tmp, out)


def main(argv):
    if len(argv) == 5 and argv[1] == "chars":
        write_chars(argv[2], argv[3], argv[4])
    elif len(argv) == 7 and argv[1] == "subset":
        subset(*argv[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
