"""Reads a zip with Python's own zipfile and prints what it found, one line
per entry: name, flag bits, date, method, content in hex. CRCs checked."""
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    if bad is not None:
        sys.exit("bad CRC: " + bad)
    for info in z.infolist():
        data = z.read(info)
        date = "%04d-%02d-%02d %02d:%02d:%02d" % info.date_time
        print("%s\t%x\t%s\t%d\t%s\t%s" % (info.filename, info.flag_bits, date,
                                          info.compress_type, info.is_dir(), data.hex()))
