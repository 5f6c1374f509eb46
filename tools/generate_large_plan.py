#!/usr/bin/env python3
"""Writes a large plan file: the title sheet and a drawing whose point table
has ROWS points, each with its number, coordinates and a note, in the plan
file's own form (quoted fields, Windows-1251, CR LF). For trying opens and
saves at the sizes users have (280 000 points make about 61 MB). The file is
not kept in the repository.

    tools/generate_large_plan.py OUT.vrd [--rows 280000]
"""

import argparse


def quoted(*fields):
    return ",".join('"' + str(f).replace('"', '""') + '"' for f in fields)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--rows", type=int, default=280000)
    args = parser.parse_args()
    with open(args.out, "w", encoding="cp1251", newline="\r\n") as out:
        out.write(quoted("Раздел", "Титульный", "1", "1", "1") + "\n")
        out.write(quoted("Раздел", "Чертеж", "1", "1", "1") + "\n")
        for row in range(1, args.rows + 1):
            out.write(quoted("Чертеж", "1", "ЧТочки", row, "ППНомерТочки", row) + "\n")
            out.write(quoted("Чертеж", "1", "ЧТочки", row, "ППX", "%.2f" % (512000 + row * 0.37)) + "\n")
            out.write(quoted("Чертеж", "1", "ЧТочки", row, "ППY", "%.2f" % (2204000 + row * 0.41)) + "\n")
            out.write(quoted("Чертеж", "1", "ЧТочки", row, "ПППримечание", "точка %d" % row) + "\n")


if __name__ == "__main__":
    main()
