#!/usr/bin/env python3
"""Writes outline.odt, an outline in the ODF text format as office suites
store it: the "mimetype" member first and uncompressed, then the document's
XML parts, each deflated. Member times are fixed so the file is reproducible.

Usage: python3 make_odt.py [OUTPUT]  (default: outline.odt beside this script)
"""

import os
import sys
import zipfile

STAMP = (2024, 3, 1, 12, 0, 0)

NAMESPACES = (
    ' xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
    ' xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"'
    ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
    ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
    ' xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"'
    ' xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"'
    ' xmlns:xlink="http://www.w3.org/1999/xlink"'
    ' xmlns:dc="http://purl.org/dc/elements/1.1/"'
    ' xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0"'
    ' xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"'
    ' xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"'
    ' xmlns:loext="urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0"'
)

DECLARATION = '<?xml version="1.0" encoding="UTF-8"?>\n'

CONTENT = (
    DECLARATION
    + '<office:document-content' + NAMESPACES + ' office:version="1.3">'
    '<office:scripts/>'
    '<office:font-face-decls>'
    '<style:font-face style:name="Liberation Serif" svg:font-family="&apos;Liberation Serif&apos;"'
    ' style:font-family-generic="roman" style:font-pitch="variable"/>'
    '<style:font-face style:name="Liberation Sans" svg:font-family="&apos;Liberation Sans&apos;"'
    ' style:font-family-generic="swiss" style:font-pitch="variable"/>'
    '</office:font-face-decls>'
    '<office:automatic-styles>'
    '<style:style style:name="Tabelle1" style:family="table">'
    '<style:table-properties style:width="17cm" table:align="margins"/></style:style>'
    '<style:style style:name="Tabelle1.A" style:family="table-column">'
    '<style:table-column-properties style:column-width="8.5cm"/></style:style>'
    '<style:style style:name="Tabelle1.A1" style:family="table-cell">'
    '<style:table-cell-properties fo:padding="0.097cm" fo:border="0.5pt solid #000000"/>'
    '</style:style>'
    '<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Text_20_body">'
    '<style:paragraph-properties fo:text-align="justify"/></style:style>'
    '<style:style style:name="P2" style:family="paragraph" style:parent-style-name="Standard"'
    ' style:list-style-name="L1"/>'
    '<style:style style:name="P3" style:family="paragraph" style:parent-style-name="Heading_20_2">'
    '<style:text-properties fo:color="#c9211e" loext:opacity="100%"/></style:style>'
    '<style:style style:name="T1" style:family="text">'
    '<style:text-properties fo:font-style="italic"/></style:style>'
    '<style:style style:name="T2" style:family="text">'
    '<style:text-properties fo:font-weight="bold"/></style:style>'
    '<text:list-style style:name="L1">'
    '<text:list-level-style-bullet text:level="1" text:style-name="Bullet_20_Symbols"'
    ' text:bullet-char="\u2022"><style:list-level-properties'
    ' text:list-level-position-and-space-mode="label-alignment">'
    '<style:list-level-label-alignment text:label-followed-by="listtab"'
    ' fo:text-indent="-0.635cm" fo:margin-left="1.27cm"/>'
    '</style:list-level-properties></text:list-level-style-bullet>'
    '</text:list-style>'
    '</office:automatic-styles>'
    '<office:body><office:text>'
    '<text:sequence-decls>'
    '<text:sequence-decl text:display-outline-level="0" text:name="Illustration"/>'
    '<text:sequence-decl text:display-outline-level="0" text:name="Table"/>'
    '<text:sequence-decl text:display-outline-level="0" text:name="Text"/>'
    '<text:sequence-decl text:display-outline-level="0" text:name="Drawing"/>'
    '<text:sequence-decl text:display-outline-level="0" text:name="Figure"/>'
    '</text:sequence-decls>'
    '<text:p text:style-name="Title">Projekthandbuch</text:p>'
    '<text:p text:style-name="Subtitle">Entwurf, nicht verteilen</text:p>'
    '<text:h text:style-name="Heading_20_1" text:outline-level="1">'
    '<text:bookmark-start text:name="__RefHeading___Toc101_1"/>'
    '<text:span text:style-name="T1">Projekt</text:span>\u00fcberblick'
    '<text:bookmark-end text:name="__RefHeading___Toc101_1"/></text:h>'
    '<text:p text:style-name="P1">Dieses Dokument beschreibt den'
    ' <text:span text:style-name="T2">aktuellen</text:span> Stand.</text:p>'
    '<text:h text:style-name="Heading_20_2" text:outline-level="2">Ziele &amp; Zeitplan</text:h>'
    '<text:p text:style-name="Text_20_body">Phase<text:tab/>Dauer <text:s text:c="2"/>(Wochen)'
    '</text:p>'
    '<text:list xml:id="list2039445385" text:style-name="L1">'
    '<text:list-item><text:p text:style-name="P2">Erster Punkt</text:p></text:list-item>'
    '<text:list-item><text:p text:style-name="P2">Zweiter &lt;wichtiger&gt; Punkt</text:p>'
    '</text:list-item>'
    '</text:list>'
    '<text:h text:style-name="Heading_20_3" text:outline-level="3">Meilensteine</text:h>'
    '<text:p text:style-name="Text_20_body">Entwurf: Mai<text:line-break/>Abnahme: Juli</text:p>'
    '<text:soft-page-break/>'
    '<text:h text:style-name="P3" text:outline-level="2">Risiken <text:s text:c="2"/>und Annahmen'
    '</text:h>'
    '<text:p text:style-name="Text_20_body">Lieferzeiten der Bauteile sind unsicher.</text:p>'
    '<text:p text:style-name="Text_20_body"/>'
    '<text:h text:style-name="Heading_20_1" text:outline-level="1">Anhang \u65e5\u672c\u8a9e</text:h>'
    '<text:h text:style-name="Heading_20_2">Quellen</text:h>'
    '<table:table table:name="Tabelle1" table:style-name="Tabelle1">'
    '<table:table-column table:style-name="Tabelle1.A" table:number-columns-repeated="2"/>'
    '<table:table-row>'
    '<table:table-cell table:style-name="Tabelle1.A1" office:value-type="string">'
    '<text:p text:style-name="Table_20_Contents">Autor</text:p></table:table-cell>'
    '<table:table-cell table:style-name="Tabelle1.A1" office:value-type="string">'
    '<text:p text:style-name="Table_20_Contents">Titel</text:p></table:table-cell>'
    '</table:table-row>'
    '<table:table-row>'
    '<table:table-cell table:style-name="Tabelle1.A1" office:value-type="string">'
    '<text:p text:style-name="Table_20_Contents">M\u00fcller</text:p></table:table-cell>'
    '<table:table-cell table:style-name="Tabelle1.A1" office:value-type="string">'
    '<text:p text:style-name="Table_20_Contents"><text:a xlink:type="simple"'
    ' xlink:href="https://example.org/bericht" text:style-name="Internet_20_link"'
    ' text:visited-style-name="Visited_20_Internet_20_Link">Jahresbericht 2023</text:a>'
    '</text:p></table:table-cell>'
    '</table:table-row>'
    '</table:table>'
    '<text:h text:style-name="Heading_20_2" text:outline-level="2">Erste Zeile<text:line-break/>'
    'zweite Zeile</text:h>'
    '<text:p text:style-name="Text_20_body">Ende.</text:p>'
    '</office:text></office:body></office:document-content>'
)


def heading_style(level, size):
    return (
        '<style:style style:name="Heading_20_%d" style:display-name="Heading %d"'
        ' style:family="paragraph" style:parent-style-name="Heading"'
        ' style:next-style-name="Text_20_body" style:default-outline-level="%d"'
        ' style:class="text"><style:paragraph-properties fo:margin-top="0.423cm"'
        ' fo:margin-bottom="0.212cm"/><style:text-properties fo:font-size="%s"'
        ' fo:font-weight="bold"/></style:style>' % (level, level, level, size)
    )


STYLES = (
    DECLARATION
    + '<office:document-styles' + NAMESPACES + ' office:version="1.3">'
    '<office:font-face-decls>'
    '<style:font-face style:name="Liberation Serif" svg:font-family="&apos;Liberation Serif&apos;"'
    ' style:font-family-generic="roman" style:font-pitch="variable"/>'
    '<style:font-face style:name="Liberation Sans" svg:font-family="&apos;Liberation Sans&apos;"'
    ' style:font-family-generic="swiss" style:font-pitch="variable"/>'
    '</office:font-face-decls>'
    '<office:styles>'
    '<style:default-style style:family="paragraph">'
    '<style:paragraph-properties style:writing-mode="page"/>'
    '<style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt"'
    ' fo:language="de" fo:country="DE"/></style:default-style>'
    '<style:style style:name="Standard" style:family="paragraph" style:class="text"/>'
    '<style:style style:name="Heading" style:family="paragraph" style:parent-style-name="Standard"'
    ' style:next-style-name="Text_20_body" style:class="text">'
    '<style:paragraph-properties fo:margin-top="0.423cm" fo:margin-bottom="0.212cm"'
    ' fo:keep-with-next="always"/>'
    '<style:text-properties style:font-name="Liberation Sans" fo:font-size="14pt"/>'
    '</style:style>'
    '<style:style style:name="Text_20_body" style:display-name="Text body"'
    ' style:family="paragraph" style:parent-style-name="Standard" style:class="text">'
    '<style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0.247cm"'
    ' fo:line-height="115%"/></style:style>'
    '<style:style style:name="Title" style:family="paragraph" style:parent-style-name="Heading"'
    ' style:next-style-name="Subtitle" style:class="chapter">'
    '<style:paragraph-properties fo:text-align="center"/>'
    '<style:text-properties fo:font-size="28pt" fo:font-weight="bold"/></style:style>'
    '<style:style style:name="Subtitle" style:family="paragraph" style:parent-style-name="Heading"'
    ' style:next-style-name="Text_20_body" style:class="chapter">'
    '<style:paragraph-properties fo:text-align="center"/></style:style>'
    '<style:style style:name="Table_20_Contents" style:display-name="Table Contents"'
    ' style:family="paragraph" style:parent-style-name="Standard" style:class="extra"/>'
    + heading_style(1, '130%')
    + heading_style(2, '115%')
    + heading_style(3, '101%')
    + '<style:style style:name="Internet_20_link" style:display-name="Internet link"'
    ' style:family="text"><style:text-properties fo:color="#000080"'
    ' style:text-underline-style="solid"/></style:style>'
    '<text:outline-style style:name="Outline">'
    + ''.join(
        '<text:outline-level-style text:level="%d" style:num-format="">'
        '<style:list-level-properties text:list-level-position-and-space-mode="label-alignment">'
        '<style:list-level-label-alignment text:label-followed-by="listtab"/>'
        '</style:list-level-properties></text:outline-level-style>' % level
        for level in range(1, 11)
    )
    + '</text:outline-style>'
    '</office:styles>'
    '<office:automatic-styles>'
    '<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21.001cm"'
    ' fo:page-height="29.7cm" style:print-orientation="portrait" fo:margin-top="2cm"'
    ' fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>'
    '</style:page-layout>'
    '</office:automatic-styles>'
    '<office:master-styles>'
    '<style:master-page style:name="Standard" style:page-layout-name="pm1"/>'
    '</office:master-styles>'
    '</office:document-styles>'
)

META = (
    DECLARATION
    + '<office:document-meta' + NAMESPACES + ' office:version="1.3"><office:meta>'
    '<meta:creation-date>2024-03-01T10:15:00.000000000</meta:creation-date>'
    '<dc:date>2024-03-01T11:58:21.000000000</dc:date>'
    '<meta:editing-duration>PT1H43M</meta:editing-duration>'
    '<meta:editing-cycles>4</meta:editing-cycles>'
    '<meta:generator>LibreOffice/7.6.4.1$Linux_X86_64 LibreOffice_project/e19e193f88cd6c0525a17fb7a176ed8e6a3e2aa1</meta:generator>'
    '<dc:title>Projekthandbuch</dc:title>'
    '<dc:language>de-DE</dc:language>'
    '<meta:document-statistic meta:table-count="1" meta:image-count="0" meta:object-count="0"'
    ' meta:page-count="1" meta:paragraph-count="19" meta:word-count="52"'
    ' meta:character-count="356" meta:non-whitespace-character-count="310"/>'
    '</office:meta></office:document-meta>'
)

SETTINGS = (
    DECLARATION
    + '<office:document-settings xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
    ' xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0" office:version="1.3">'
    '<office:settings>'
    '<config:config-item-set config:name="ooo:view-settings">'
    '<config:config-item config:name="ViewAreaTop" config:type="long">0</config:config-item>'
    '<config:config-item config:name="ViewAreaLeft" config:type="long">0</config:config-item>'
    '</config:config-item-set>'
    '<config:config-item-set config:name="ooo:configuration-settings">'
    '<config:config-item config:name="PrinterName" config:type="string"/>'
    '<config:config-item config:name="EmbedFonts" config:type="boolean">false</config:config-item>'
    '</config:config-item-set>'
    '</office:settings></office:document-settings>'
)

MANIFEST = (
    DECLARATION
    + '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"'
    ' manifest:version="1.3">\n'
    ' <manifest:file-entry manifest:full-path="/" manifest:version="1.3"'
    ' manifest:media-type="application/vnd.oasis.opendocument.text"/>\n'
    ' <manifest:file-entry manifest:full-path="settings.xml" manifest:media-type="text/xml"/>\n'
    ' <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>\n'
    ' <manifest:file-entry manifest:full-path="meta.xml" manifest:media-type="text/xml"/>\n'
    ' <manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>\n'
    '</manifest:manifest>'
)


def add(archive, name, text, compression):
    info = zipfile.ZipInfo(name, date_time=STAMP)
    info.compress_type = compression
    info.create_system = 0
    archive.writestr(info, text.encode('utf-8'))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, 'outline.odt')
    with zipfile.ZipFile(target, 'w') as archive:
        # readers find the type in the first bytes of the file
        add(archive, 'mimetype', 'application/vnd.oasis.opendocument.text', zipfile.ZIP_STORED)
        add(archive, 'settings.xml', SETTINGS, zipfile.ZIP_DEFLATED)
        add(archive, 'content.xml', CONTENT, zipfile.ZIP_DEFLATED)
        add(archive, 'meta.xml', META, zipfile.ZIP_DEFLATED)
        add(archive, 'styles.xml', STYLES, zipfile.ZIP_DEFLATED)
        add(archive, 'META-INF/manifest.xml', MANIFEST, zipfile.ZIP_DEFLATED)


if __name__ == '__main__':
    main()
