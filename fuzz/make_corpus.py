#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/ from the reference
cases, the regional climate files and the example decks (examples/*/KEM.INP when the
folder exists). Run from anywhere; the files are small and kept in the repository."""
import glob
import os

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
out = os.path.join(top, "fuzz", "corpus")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(target, name, data):
    os.makedirs(os.path.join(out, target), exist_ok=True)
    with open(os.path.join(out, target, name), "wb") as f:
        f.write(data)


decks = {}
for path in sorted(glob.glob(os.path.join(top, "tests", "reference-cases", "*", "KEM.INP"))):
    decks[os.path.basename(os.path.dirname(path))] = read(path)
for path in sorted(glob.glob(os.path.join(top, "examples", "**", "KEM.INP"), recursive=True)):
    name = "example-" + os.path.relpath(os.path.dirname(path), os.path.join(top, "examples"))
    decks[name.replace(os.sep, "-")] = read(path)

small = decks["small_site"]
variants = {
    "small_site-crlf": small.replace(b"\n", b"\r\n"),
    "small_site-truncated": b"\n".join(small.split(b"\n")[:30]) + b"\n",
    "small_site-no-final-newline": small.rstrip(b"\n"),
}
for name, data in list(decks.items()) + list(variants.items()):
    write("fuzz_deck_reader", name, data)
    write("fuzz_run", name, data)

climates = {"climate_model-INFIL.INP": read(os.path.join(
    top, "tests", "reference-cases", "climate_model", "INFIL.INP"))}
for path in sorted(glob.glob(os.path.join(top, "data", "climate", "INFIL.*"))):
    climates[os.path.basename(path)] = read(path)
for name, data in climates.items():
    write("fuzz_climate_file", name, data)

# fuzz_input_record: byte 0 picks the format (the order of kFormats), byte 1 the number
# of values minus one; then records of that format taken from the files above.
lines = small.split(b"\n")
climate = climates["climate_model-INFIL.INP"].split(b"\n")
records = [
    (0, 1, [lines[0], lines[4]]),                    # (A80)
    (1, 16, [lines[1], lines[2]]),                   # (16I5)
    (2, 8, [lines[3], lines[11], lines[12]]),        # (8F10.0)
    (3, 8, [lines[27]]),                             # (6F10.0,2I5)
    (4, 8, lines[28:31]),                            # (A8,2X,7F10.0)
    (5, 15, [lines[31], lines[34]]),                 # (8A1,2X,7F10.0)
    (6, 5, lines[40:44]),                            # (A8,3X,4(1P,E11.4,2X))
    (7, 12, [climate[0]]),                           # (12F5.1)
    (8, 12, climate[1:4]),                           # (2X,12F6.2)
    (9, 26, [l for l in climate[32:] if l[:2] == b" 7"][:3] + [climate[-2]]),  # rainfall
]
for fmt, count, recs in records:
    body = b"\n".join(recs) + b"\n"
    write("fuzz_input_record", "format%d-one" % fmt, bytes([fmt, count - 1]) + body)
    write("fuzz_input_record", "format%d-two-passes" % fmt, bytes([fmt, 2 * count - 1]) + body)
    write("fuzz_input_record", "format%d-crlf" % fmt,
          bytes([fmt, count - 1]) + body.replace(b"\n", b"\r\n"))

# fuzz_number_field: byte 0 = decimals + 10 x scale factor, byte 1 even for an integer
# field, odd for a real one; then the field.
fields = [b"1.5E-3", b"    12", b"1.2.3", b"-0.5D+2", b"1.5-3", b"1E40", b"   ", b"+7",
          b"1E-50", b"3.4028235E38", b"123", b"-2147483648", b"2.5", b"1.16E-06", b"0.00000116"]
for i, text in enumerate(fields):
    write("fuzz_number_field", "real-%02d" % i, bytes([4 + 10 * (i % 2), 1]) + text)
    write("fuzz_number_field", "integer-%02d" % i, bytes([0, 0]) + text)

# fuzz_format: the format's text on the first line, then one byte (values per statement,
# 0 to 7, plus 8 x the first of the chosen values), then the file read under the format.
formats = {
    "results-row": ("(1P,12(A1,E12.5))", 7 + 8 * 3, "\t 1.23450E+03\t-2.50000E-30\n"),
    "report-row": ("(1X,A8,1X,9(2X,1P,E11.4))", 5, " CS-137     1.0000E+01  2.5000E-03\n"),
    "deck-card": ("(6F10.0,2I5)", 7,
                  "       1.5      -0.2    1.0E-3                              12   -4\n"),
    "nuclide-card": ("(A8,3X,4(1P,E11.4,2X))", 6,
                     "SR-90      1.2000E+01  3.0000E-02  \n  4.0000E+00\n"),
    "heading": ("(/,/,5X,'*** NUCLIDE INFORMATION ***',/)", 0, ""),
    "general": ("(1X,'YEAR',I6,3(2X,G10.3),/,(1X,F8.2,2X,E10.3))", 3 + 8,
                "  YEAR    12\n   1.50\n"),
    "climate": ("(I2,1X,I2,1X,24(F3.0),2X)", 4, " 1  2  0. 1.  .5\n"),
    "nested": ("(2(I3,2(1X,I2,3(A1,'''',F5.1))),/)", 7, "  1 12 a'  1.5b' -2.0\n"),
    # Zeros under a wide E field with more digits than one integer holds.
    "wide-zero": ("(1P,12(A,E51.21))", 7, " 5.0E-3\n"),
}
for name, (text, choice, body) in formats.items():
    write("fuzz_format", name, text.encode() + b"\n" + bytes([choice]) + body.encode())
