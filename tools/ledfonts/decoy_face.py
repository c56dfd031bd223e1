#!/usr/bin/python3
"""Makes a decoy for the regeneration tests: one face's outlines under another face's names.

    decoy_face.py <face to imitate> <face to disguise> <decoy file>

The decoy takes the imitated face's family, style, unique, full and PostScript names and its OS/2
vendor tag (fontconfig's foundry, by which Qt would tell two faces of one family apart; Debian's
fonts-liberation and fonts-liberation2 share theirs); its outlines and weight stay the disguised
face's.
"""
import os
import sys

from fontTools.ttLib import TTFont

NAMES = (1, 2, 3, 4, 6, 16, 17)  # family, style, unique, full, PostScript, typographic family and style


def main(imitated_file, disguised_file, decoy_file):
    imitated, decoy = TTFont(imitated_file), TTFont(disguised_file)
    table = decoy["name"]
    table.names = [n for n in table.names if n.nameID not in NAMES + (21, 22)]
    for name_id in NAMES:
        record = imitated["name"].getName(name_id, 3, 1, 0x409)
        if record is not None:
            table.setName(record.toUnicode(), name_id, 3, 1, 0x409)
            table.setName(record.toUnicode(), name_id, 1, 0, 0)
    decoy["OS/2"].achVendID = imitated["OS/2"].achVendID
    os.makedirs(os.path.dirname(decoy_file), exist_ok=True)
    decoy.save(decoy_file)


if __name__ == "__main__":
    main(*sys.argv[1:4])
