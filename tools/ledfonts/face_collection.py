#!/usr/bin/python3
"""Makes a TrueType collection of the given faces, for the test of the generator's refusal of one.

    face_collection.py <collection file> <face> <face> ...
"""
import os
import sys

from fontTools.ttLib import TTCollection, TTFont


def main(collection_file, *faces):
    collection = TTCollection()
    collection.fonts = [TTFont(face) for face in faces]
    os.makedirs(os.path.dirname(collection_file), exist_ok=True)
    collection.save(collection_file)


if __name__ == "__main__":
    main(*sys.argv[1:])
