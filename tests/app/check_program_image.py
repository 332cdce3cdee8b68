"""The Windows program's image as Windows reads it when it starts the
program: large-address-aware, and with its manifest as resource 1 of type
RT_MANIFEST, well-formed (Windows refuses to start a program whose manifest
is not) and asking what the program needs.

Usage: check_program_image.py PROGRAM.exe
"""

import struct
import sys
import xml.etree.ElementTree as ElementTree

IMAGE_FILE_LARGE_ADDRESS_AWARE = 0x0020
IMAGE_DIRECTORY_ENTRY_RESOURCE = 2
RT_MANIFEST = 24
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}


class Image:
    """The parts of a PE file read here: its file header's characteristics
    and its resources."""

    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE image")
        sections, optional_size, self.characteristics = struct.unpack_from(
            "<2xH12xHH", data, pe + 4)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        self.resources_rva = struct.unpack_from(
            "<I", data, directories + 8 * IMAGE_DIRECTORY_ENTRY_RESOURCE)[0]
        table = optional + optional_size
        self.sections = [struct.unpack_from("<8xIIII", data, table + 40 * i)
                         for i in range(sections)]

    def offset(self, rva):
        for size, address, raw_size, raw in self.sections:
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise ValueError(f"address {rva:#x} lies in no section")

    def entry(self, directory, wanted):
        """The entry of a resource directory (an offset into the resources)
        with the id wanted, or None."""
        base = self.offset(self.resources_rva)
        named, ids = struct.unpack_from("<12xHH", self.data, base + directory)
        for i in range(named + ids):
            name, value = struct.unpack_from(
                "<II", self.data, base + directory + 16 + 8 * i)
            if not name & 0x80000000 and name == wanted:
                return value
        return None

    def resource(self, kind, number):
        """The bytes of resource number of type kind, in its first
        language, or None."""
        if self.resources_rva == 0:
            return None
        names = self.entry(0, kind)
        if names is None or not names & 0x80000000:
            return None
        languages = self.entry(names & 0x7FFFFFFF, number)
        if languages is None or not languages & 0x80000000:
            return None
        base = self.offset(self.resources_rva)
        first = struct.unpack_from("<I", self.data,
                                   base + (languages & 0x7FFFFFFF) + 20)[0]
        rva, size = struct.unpack_from("<II", self.data,
                                       base + (first & 0x7FFFFFFF))
        at = self.offset(rva)
        return self.data[at:at + size]


def problems(image):
    found = []
    if not image.characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE:
        found.append("not large-address-aware")
    manifest = image.resource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID)
    if manifest is None:
        return found + ["no manifest (RT_MANIFEST, 1)"]
    try:
        root = ElementTree.fromstring(manifest)
    except ElementTree.ParseError as error:
        return found + [f"the manifest is not well-formed: {error}"]
    if root.tag != ASM_V1 + "assembly":
        found.append(f"the manifest's root is {root.tag}")
    levels = [e.get("level") for e in root.iter(ASM_V3 +
                                                "requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        found.append(f"execution level {levels}, expected asInvoker")
    supported = {e.get("Id") for e in root.iter(COMPATIBILITY + "supportedOS")}
    for guid, name in SUPPORTED_OS.items():
        if guid not in supported:
            found.append(f"{name} is not named as supported")
    aware = [e.text.strip() for e in root.iter(SETTINGS_2005 + "dpiAware")]
    if aware != ["true"]:
        found.append(f"dpiAware {aware}, expected system-aware (true)")
    awareness = [e.text.strip() for e in root.iter(SETTINGS_2016 +
                                                   "dpiAwareness")]
    if len(awareness) != 1 or not awareness[0].startswith("PerMonitorV2"):
        found.append(f"dpiAwareness {awareness}, expected PerMonitorV2 first")
    long_paths = [e.text.strip() for e in root.iter(SETTINGS_2016 +
                                                    "longPathAware")]
    if long_paths != ["true"]:
        found.append(f"longPathAware {long_paths}, expected true")
    return found


def main(program):
    with open(program, "rb") as f:
        image = Image(f.read())
    found = problems(image)
    for problem in found:
        print(f"{program}: {problem}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
