#!/usr/bin/env python3
"""Writes a large cadastral plan of a territory of the newest schema shape,
for trying the import at the sizes real plans have (about 100 MB for 20 000
parcels). The file is not kept in the repository.

    tools/generate_territory_plan.py OUT.xml [--parcels 20000] [--points 20]
        [--zones 50] [--prefixed] [--unnumbered]

Parcels lie on a grid of 40 m cells, each a closed ring of --points numbered
points with a full address, area and permitted use, as real extracts carry
them; neighbouring parcels do not share points. --prefixed binds the main
namespace to a prefix too ("kpt:"), as some writers do.
"""

import argparse
import io

MAIN_NS = "urn://x-artefacts-rosreestr-ru/outgoing/kpt/10.0.1"
SPATIAL_NS = "urn://x-artefacts-rosreestr-ru/commons/complex-types/entity-spatial/5.0.1"
ADDRESS_NS = "urn://x-artefacts-rosreestr-ru/commons/complex-types/address-output/4.0.1"


def ring_points(parcel, points):
    """A 30 m square walked clockwise from its north-west corner, points spread along its sides."""
    north = 600000.0 + (parcel % 150) * 40.0
    east = 1300000.0 + (parcel // 150) * 40.0
    out = []
    for i in range(points):
        t = 4.0 * i / points
        side = int(t)
        step = (t - side) * 30.0
        if side == 0:
            out.append((north, east + step))
        elif side == 1:
            out.append((north - step, east + 30.0))
        elif side == 2:
            out.append((north - 30.0, east + 30.0 - step))
        else:
            out.append((north - 30.0 + step, east))
    return out


def write_ring(out, coordinates, first_number, tag, numbered=True):
    out.write(f"<{tag}SpatialElement>")
    closed = coordinates + [coordinates[0]]
    for i, (x, y) in enumerate(closed):
        number = first_number + (i if i < len(coordinates) else 0)
        unit_number = f' SuNmb="{number}"' if numbered else ""
        ordinate_number = f' OrdNmb="{number}"' if numbered else ""
        out.write(
            f'<{tag}SpelementUnit TypeUnit="Точка"{unit_number}>'
            f'<{tag}Ordinate X="{x:.2f}" Y="{y:.2f}"{ordinate_number} DeltaGeopoint="0.1"/>'
            f"</{tag}SpelementUnit>"
        )
    out.write(f"</{tag}SpatialElement>")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out")
    parser.add_argument("--parcels", type=int, default=20000)
    parser.add_argument("--points", type=int, default=20)
    parser.add_argument("--zones", type=int, default=50)
    parser.add_argument("--prefixed", action="store_true")
    parser.add_argument("--unnumbered", action="store_true", help="points without numbers: the import numbers them")
    args = parser.parse_args()

    m = "kpt:" if args.prefixed else ""
    declaration = f'xmlns:kpt="{MAIN_NS}"' if args.prefixed else f'xmlns="{MAIN_NS}"'
    with io.open(args.out, "w", encoding="utf-8", newline="\r\n") as out:
        out.write('<?xml version="1.0" encoding="utf-8"?>\n')
        out.write(
            f'<{m}extract_cadastral_plan_territory {declaration} xmlns:Spa2="{SPATIAL_NS}" '
            f'xmlns:adrOut4="{ADDRESS_NS}">\n'
        )
        out.write(f'<{m}CadastralBlocks><{m}CadastralBlock CadastralNumber="02:55:010101">\n<{m}Parcels>\n')
        number = 1
        for p in range(args.parcels):
            out.write(
                f'<{m}Parcel CadastralNumber="02:55:010101:{p + 1}" Name="01">'
                f"<{m}Area><{m}Area>{600 + p % 900}</{m}Area><{m}Unit>055</{m}Unit>"
                f"<{m}Inaccuracy>9</{m}Inaccuracy></{m}Area>"
                f"<{m}Location><{m}Address><adrOut4:OKATO>80401000000</adrOut4:OKATO>"
                f"<adrOut4:Region>02</adrOut4:Region>"
                f'<adrOut4:City Name="Уфа" Type="г"/><adrOut4:Street Name="Ленина" Type="ул"/>'
                f'<adrOut4:Level1 Type="д" Value="{p % 300}"/>'
                f"<adrOut4:Note>Республика Башкортостан, г Уфа, ул Ленина, д {p % 300}</adrOut4:Note>"
                f"</{m}Address></{m}Location>"
                f'<{m}Utilization Utilization="141001000000" ByDoc="для индивидуального жилищного строительства"/>'
                f"<{m}Category>003002000000</{m}Category>"
                f'<{m}EntitySpatial EntSys="id1">'
            )
            write_ring(out, ring_points(p, args.points), number, "Spa2:", not args.unnumbered)
            number += args.points
            out.write(f"</{m}EntitySpatial></{m}Parcel>\n")
        out.write(f"</{m}Parcels>\n<{m}SpatialData><{m}EntitySpatial EntSys=\"id1\">")
        write_ring(out, [(600000.0, 1300000.0), (600000.0, 1306000.0), (594000.0, 1306000.0),
                         (594000.0, 1300000.0)], 1, "Spa2:")
        out.write(f"</{m}EntitySpatial></{m}SpatialData>\n<{m}Zones>\n")
        for z in range(args.zones):
            out.write(
                f"<{m}Zone><{m}AccountNumber>02.55.2.{z + 1}</{m}AccountNumber>"
                f"<{m}Description>Охранная зона</{m}Description><{m}EntitySpatial EntSys=\"id1\">"
            )
            corner = (600100.0 + z * 30.0, 1300100.0)
            write_ring(out, [corner, (corner[0], corner[1] + 20), (corner[0] - 20, corner[1] + 20),
                             (corner[0] - 20, corner[1])], 1, "Spa2:")
            out.write(f"</{m}EntitySpatial></{m}Zone>\n")
        out.write(f"</{m}Zones>\n</{m}CadastralBlock></{m}CadastralBlocks>\n</{m}extract_cadastral_plan_territory>\n")


if __name__ == "__main__":
    main()
