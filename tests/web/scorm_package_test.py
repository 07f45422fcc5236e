#!/usr/bin/env python3
"""The package for learning platforms, as a platform opens it: a zip with imsmanifest.xml at its
root, a well-formed manifest with what SCORM 1.2 requires of it, and exactly the files it names,
which are the files the page loads. The schemas of SCORM 1.2 are not at hand under a licence
that lets them be shipped here, so the required elements are checked by a table of cases; each
check is shown to catch a manifest or a zip that breaks it.

usage: scorm_package_test.py PACKAGE.zip   (KORVANE_SOURCE_DIR, KORVANE_VERSION in the environment)
"""
import io
import os
import re
import sys
import unittest
import xml.etree.ElementTree as ET
import zipfile

CP = "{http://www.imsproject.org/xsd/imscp_rootv1p1p2}"
ADLCP = "{http://www.adlnet.org/xsd/adlcp_rootv1p2}"
MD = "{http://www.imsglobal.org/xsd/imsmd_rootv1p2p1}"
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
TITLE = "KORVANE — Pseudonymes et Vrais Noms"
ID = re.compile(r"^[A-Za-z_][A-Za-z0-9_.-]*$")  # xs:ID, as the identifiers must be
# What the page fetches besides what its HTML names: the program's script asks for the wasm and
# the data, the page's script for the font.
FETCHED = {"korvane.wasm", "korvane.data", "font.bin"}


def problems(archive_bytes, version):
    """Every way the package falls short, as short texts; empty when it is sound."""
    found = []
    try:
        archive = zipfile.ZipFile(io.BytesIO(archive_bytes))
    except zipfile.BadZipFile:
        return ["not a zip"]
    names = archive.namelist()
    if "imsmanifest.xml" not in names:
        return ["no imsmanifest.xml at the root"]
    try:
        root = ET.fromstring(archive.read("imsmanifest.xml"))
    except ET.ParseError as e:
        return ["manifest not well-formed: %s" % e]

    def one(parent, path, what):
        items = parent.findall(path) if parent is not None else []
        if len(items) != 1:
            found.append("%s: %d found, 1 expected" % (what, len(items)))
            return None
        return items[0]

    if root.tag != CP + "manifest":
        found.append("root element %s" % root.tag)
    if not ID.match(root.get("identifier", "")):
        found.append("manifest identifier")
    if root.get("version") != version:
        found.append("manifest version %r, the project's is %r" % (root.get("version"), version))
    schema = one(root, CP + "metadata/" + CP + "schema", "metadata schema")
    if schema is not None and schema.text != "ADL SCORM":
        found.append("metadata schema %r" % schema.text)
    schema_version = one(root, CP + "metadata/" + CP + "schemaversion", "metadata schemaversion")
    if schema_version is not None and schema_version.text != "1.2":
        found.append("schemaversion %r" % schema_version.text)
    general = one(root, CP + "metadata/" + MD + "lom/" + MD + "general", "lom general")
    language = one(general, MD + "language", "lom language")
    if language is not None and language.text != "fr":
        found.append("language %r" % language.text)
    lom_version = one(root, "%smetadata/%slom/%slifecycle/%sversion/%slangstring" % (
        CP, MD, MD, MD, MD), "lom lifecycle version")
    if lom_version is not None and lom_version.text != version:
        found.append("lom version %r" % lom_version.text)

    organizations = one(root, CP + "organizations", "organizations")
    organization = one(organizations, CP + "organization", "organization")
    if organizations is not None and organization is not None and \
            organizations.get("default") != organization.get("identifier"):
        found.append("default organization is not the organization")
    for element, what in ((organization, "organization"),
                          (one(organization, CP + "item", "item"), "item")):
        title = one(element, CP + "title", what + " title")
        if title is not None and title.text != TITLE:
            found.append("%s title %r" % (what, title.text))
    item = organization.find(CP + "item") if organization is not None else None
    resource = one(root, CP + "resources/" + CP + "resource", "resource")
    if item is not None and resource is not None:
        if item.get("identifierref") != resource.get("identifier"):
            found.append("the item does not name the resource")
        if item.get("isvisible", "true") != "true":
            found.append("the item is hidden")
    if resource is not None:
        for attribute, expected in (("type", "webcontent"), (ADLCP + "scormtype", "sco"),
                                    ("href", "index.html")):
            if resource.get(attribute) != expected:
                found.append("resource %s %r" % (attribute.replace(ADLCP, "adlcp:"),
                                                   resource.get(attribute)))
    identifiers = [e.get("identifier") for e in root.iter() if e.get("identifier") is not None]
    if len(set(identifiers)) != len(identifiers) or not all(ID.match(i) for i in identifiers):
        found.append("identifiers not unique xs:IDs: %s" % identifiers)

    listed = [f.get("href") for f in resource.findall(CP + "file")] if resource is not None else []
    in_zip = set(names) - {"imsmanifest.xml"}
    for name in listed:
        if name.startswith("/") or ".." in name.split("/") or ":" in name:
            found.append("file outside the package: %s" % name)
    if len(set(listed)) != len(listed):
        found.append("a file listed twice")
    for name in sorted(set(listed) - in_zip):
        found.append("listed, not in the zip: %s" % name)
    for name in sorted(in_zip - set(listed)):
        found.append("in the zip, not listed: %s" % name)
    if "index.html" in in_zip:
        page = archive.read("index.html").decode("utf-8")
        loaded = set(re.findall(r'(?:src|href)="([^"#:]+)"', page)) | FETCHED | {"index.html"}
        for name in sorted(loaded - in_zip):
            found.append("the page loads a file the package lacks: %s" % name)
        for name in sorted(in_zip - loaded):
            found.append("a file the page does not need: %s" % name)
    return found


def rewrite(archive_bytes, manifest=None, drop=(), add=()):
    """The package with its manifest changed by manifest(text), files dropped or added."""
    source = zipfile.ZipFile(io.BytesIO(archive_bytes))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as target:
        for name in source.namelist():
            if name in drop:
                continue
            data = source.read(name)
            if name == "imsmanifest.xml" and manifest is not None:
                data = manifest(data.decode("utf-8")).encode("utf-8")
            target.writestr(name, data)
        for name in add:
            target.writestr(name, b"")
    return out.getvalue()


class Package(unittest.TestCase):
    archive = b""
    version = ""

    def test_the_package_is_sound(self):
        self.assertEqual(problems(self.archive, self.version), [])

    def test_each_check_catches_its_fault(self):
        def sub(old, new):
            return lambda text: text.replace(old, new, 1)

        cases = [
            ("manifest in a folder", dict(drop=["imsmanifest.xml"]), "no imsmanifest.xml"),
            ("not well-formed", dict(manifest=sub("</manifest>", "")), "not well-formed"),
            ("another version", dict(manifest=sub('version="%s"' % self.version, 'version="0.9"')),
             "manifest version"),
            ("SCORM 2004", dict(manifest=sub("<schemaversion>1.2", "<schemaversion>2004 3rd")),
             "schemaversion"),
            ("no language", dict(manifest=sub("<imsmd:language>fr</imsmd:language>", "")),
             "lom language"),
            ("an asset, not a SCO", dict(manifest=sub('adlcp:scormtype="sco"', 'adlcp:scormtype="asset"')),
             "resource adlcp:scormtype"),
            ("another launch file", dict(manifest=sub('href="index.html">', 'href="korvane.js">')),
             "resource href"),
            ("item to nowhere", dict(manifest=sub('identifierref="KORVANE_SCO"', 'identifierref="X"')),
             "does not name the resource"),
            ("other title", dict(manifest=sub("<title>KORVANE —", "<title>KORVANE -")),
             "organization title"),
            ("no default", dict(manifest=sub('default="KORVANE_ORGANIZATION"', 'default="OTHER"')),
             "default organization"),
            ("a file not listed", dict(manifest=sub('<file href="font.bin"/>', "")),
             "in the zip, not listed: font.bin"),
            ("a listed file missing", dict(drop=["korvane.wasm"]),
             "listed, not in the zip: korvane.wasm"),
            ("a stray file", dict(add=["notes.txt"], manifest=sub(
                "</resource>", '<file href="notes.txt"/></resource>')),
             "a file the page does not need: notes.txt"),
            ("a file outside", dict(manifest=sub('<file href="font.bin"/>',
                                                 '<file href="font.bin"/><file href="../x"/>')),
             "file outside the package"),
        ]
        for name, change, expected in cases:
            with self.subTest(name):
                found = problems(rewrite(self.archive, **change), self.version)
                self.assertTrue(any(expected in p for p in found), found)


if __name__ == "__main__":
    with open(sys.argv.pop(1), "rb") as f:
        Package.archive = f.read()
    Package.version = os.environ["KORVANE_VERSION"]
    unittest.main(verbosity=2)
