#!/usr/bin/env python3
"""Packs the web page for a school's learning platform: a SCORM 1.2 content package, the
page's files with imsmanifest.xml at the root naming each of them. The same files give the same
bytes (entries in a fixed order, with a fixed date).

usage: make_scorm.py PAGE_FOLDER VERSION OUTPUT.zip FILE...
"""
import os
import sys
import zipfile
from xml.sax.saxutils import escape, quoteattr

TITLE = "KORVANE — Pseudonymes et Vrais Noms"
DESCRIPTION = ("Le Guide et la Leçon des pseudonymes et des vrais noms, puis un test de 75 ou "
               "150 questions dont le score et les réponses vont au carnet de notes.")
# A fixed date for every entry: the zip's bytes depend on the files alone.
ENTRY_DATE = (1980, 1, 1, 0, 0, 0)


def manifest(version, files):
    listed = "\n".join("      <file href=%s/>" % quoteattr(name) for name in files)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<manifest identifier="KORVANE" version={quoteattr(version)}
    xmlns="http://www.imsproject.org/xsd/imscp_rootv1p1p2"
    xmlns:adlcp="http://www.adlnet.org/xsd/adlcp_rootv1p2"
    xmlns:imsmd="http://www.imsglobal.org/xsd/imsmd_rootv1p2p1"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xsi:schemaLocation="http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd http://www.imsglobal.org/xsd/imsmd_rootv1p2p1 imsmd_rootv1p2p1.xsd http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd">
  <metadata>
    <schema>ADL SCORM</schema>
    <schemaversion>1.2</schemaversion>
    <imsmd:lom>
      <imsmd:general>
        <imsmd:title><imsmd:langstring xml:lang="fr">{escape(TITLE)}</imsmd:langstring></imsmd:title>
        <imsmd:language>fr</imsmd:language>
        <imsmd:description><imsmd:langstring xml:lang="fr">{escape(DESCRIPTION)}</imsmd:langstring></imsmd:description>
      </imsmd:general>
      <imsmd:lifecycle>
        <imsmd:version><imsmd:langstring xml:lang="x-none">{escape(version)}</imsmd:langstring></imsmd:version>
      </imsmd:lifecycle>
    </imsmd:lom>
  </metadata>
  <organizations default="KORVANE_ORGANIZATION">
    <organization identifier="KORVANE_ORGANIZATION">
      <title>{escape(TITLE)}</title>
      <item identifier="KORVANE_ITEM" identifierref="KORVANE_SCO" isvisible="true">
        <title>{escape(TITLE)}</title>
      </item>
    </organization>
  </organizations>
  <resources>
    <resource identifier="KORVANE_SCO" type="webcontent" adlcp:scormtype="sco" href="index.html">
{listed}
    </resource>
  </resources>
</manifest>
"""


def add(archive, name, data):
    entry = zipfile.ZipInfo(name, ENTRY_DATE)
    entry.compress_type = zipfile.ZIP_DEFLATED
    entry.external_attr = 0o644 << 16
    archive.writestr(entry, data, compresslevel=9)


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__.strip())
    folder, version, output, files = sys.argv[1], sys.argv[2], sys.argv[3], sorted(sys.argv[4:])
    if "index.html" not in files:
        sys.exit("make_scorm.py: the page (index.html) is not among the files")
    partial = output + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        add(archive, "imsmanifest.xml", manifest(version, files).encode("utf-8"))
        for name in files:
            with open(os.path.join(folder, name), "rb") as f:
                add(archive, name, f.read())
    os.replace(partial, output)


main()
