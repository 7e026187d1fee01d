import re, sys, html
p = sys.argv[1]
s = open(p, encoding='utf-8').read()
de = {
 "Quarrix - Serious Error": "Quarrix - Schwerer Fehler",
 "&Close": "&Schließen",
 "&OK": "&OK",
 "&Cancel": "&Abbrechen",
 "Error - could not read file {0}": "Fehler - Datei {0} konnte nicht gelesen werden",
 "Error - invalid Quarrix file {0}": "Fehler - ungültige Quarrix-Datei {0}",
 "quarrix: %1: could not read file: %2": "quarrix: %1: Datei konnte nicht gelesen werden: %2",
 "quarrix: %1: not a Quarrix file: %2": "quarrix: %1: keine Quarrix-Datei: %2",
 "quarrix: %1: could not write file: %2": "quarrix: %1: Datei konnte nicht geschrieben werden: %2",
 "\"%1\" in a type record is not text": "\"%1\" in einem Typ-Eintrag ist kein Text",
 "\"%1\" in a type record is not true or false": "\"%1\" in einem Typ-Eintrag ist weder wahr noch falsch",
 "\"%1\" in a field record is not a whole number": "\"%1\" in einem Feld-Eintrag ist keine ganze Zahl",
 "\"%1\" in a type record is not a list of texts": "\"%1\" in einem Typ-Eintrag ist keine Liste von Texten",
 "a field record is not an object": "ein Feld-Eintrag ist kein Objekt",
 "a field record has no \"fieldname\"": "ein Feld-Eintrag hat keinen \"fieldname\"",
 "a type record has no \"formatname\"": "ein Typ-Eintrag hat keinen \"formatname\"",
 "\"fields\" in a type record is not a list": "\"fields\" in einem Typ-Eintrag ist keine Liste",
 "a saved condition is not text": "eine gespeicherte Bedingung ist kein Text",
 "child references form a cycle": "Kind-Verweise bilden einen Kreis",
 "clones would need more than %1 tree positions": "Klone bräuchten mehr als %1 Baumpositionen",
 "the file could not be read": "die Datei konnte nicht gelesen werden",
 "not valid JSON at byte %1: %2": "kein gültiges JSON bei Byte %1: %2",
 "\"formats\" is missing": "\"formats\" fehlt",
 "\"nodes\" is missing": "\"nodes\" fehlt",
 "\"properties\" is missing": "\"properties\" fehlt",
 "\"topnodes\" is missing": "\"topnodes\" fehlt",
 "\"topnodes\" is not a list": "\"topnodes\" ist keine Liste",
 "a node has the unknown type \"%1\"": "ein Knoten hat den unbekannten Typ \"%1\"",
 "a top-level id names no node": "eine Kennung der obersten Ebene benennt keinen Knoten",
 "\"zeroblanks\" is not true or false": "\"zeroblanks\" ist weder wahr noch falsch",
 "Warning - file corruption!\nSkipped bad child references in the following nodes:": "Warnung - Datei beschädigt!\nFehlerhafte Kind-Verweise in folgenden Knoten wurden übersprungen:",
 "yes/no": "ja/nein",
 "All Quarrix Files": "Alle Quarrix-Dateien",
 "Quarrix Files": "Quarrix-Dateien",
 "Quarrix Files - Compressed": "Quarrix-Dateien - komprimiert",
 "Quarrix Files - Encrypted": "Quarrix-Dateien - verschlüsselt",
 "Old Quarrix Files": "Alte Quarrix-Dateien",
 "All Files": "Alle Dateien",
 "HTML Files": "HTML-Dateien",
 "Text Files": "Textdateien",
 "XML Files": "XML-Dateien",
 "CSV (Comma Delimited) Files": "CSV-Dateien (durch Komma getrennt)",
 "ODF Text Files": "ODF-Textdateien",
 "Treepad Files": "Treepad-Dateien",
 "PDF Files": "PDF-Dateien",
 "input filename(s) to load": "Eingabedatei(en) zum Laden",
 "language code for GUI translation": "Sprachcode für die Übersetzung der Oberfläche",
 "write the document to OUT and exit, without a window": "das Dokument ohne Fenster nach OUT schreiben und beenden",
 "DEFAULT": "STANDARD",
 "Name": "Name",
 "Main": "Haupt",
}

de.update({
 "true/false": "wahr/falsch", "true": "wahr", "yes": "ja", "false": "falsch", "no": "nein",
 "Separator": "Trennzeichen", "\"/\" Character": "Zeichen \"/\"", "Example": "Beispiel",
 "Day (1 or 2 digits)": "Tag (1 oder 2 Ziffern)", "Day (2 digits)": "Tag (2 Ziffern)",
 "Weekday Abbreviation": "Wochentag abgekürzt", "Weekday Name": "Wochentag",
 "Month (1 or 2 digits)": "Monat (1 oder 2 Ziffern)", "Month (2 digits)": "Monat (2 Ziffern)",
 "Month Abbreviation": "Monat abgekürzt", "Month Name": "Monatsname",
 "Year (2 digits)": "Jahr (2 Ziffern)", "Year (4 digits)": "Jahr (4 Ziffern)",
 "Week Number (0 to 53)": "Kalenderwoche (0 bis 53)", "Day of year (1 to 366)": "Tag des Jahres (1 bis 366)",
 "Hour (0-23, 1 or 2 digits)": "Stunde (0-23, 1 oder 2 Ziffern)", "Hour (00-23, 2 digits)": "Stunde (00-23, 2 Ziffern)",
 "Hour (1-12, 1 or 2 digits)": "Stunde (1-12, 1 oder 2 Ziffern)", "Hour (01-12, 2 digits)": "Stunde (01-12, 2 Ziffern)",
 "Minute (1 or 2 digits)": "Minute (1 oder 2 Ziffern)", "Minute (2 digits)": "Minute (2 Ziffern)",
 "Second (1 or 2 digits)": "Sekunde (1 oder 2 Ziffern)", "Second (2 digits)": "Sekunde (2 Ziffern)",
 "Microseconds (6 digits)": "Mikrosekunden (6 Ziffern)", "AM/PM": "AM/PM", "Now": "Jetzt",
 "\"%1\" in a field record is not text": "\"%1\" in einem Feld-Eintrag ist kein Text",
 "\"%1\" in a field record is not true or false": "\"%1\" in einem Feld-Eintrag ist weder wahr noch falsch",
 "DescendantCount": "Nachkommenzahl",
 "quarrix: unknown export \"%1\"; valid exports are: %2": "quarrix: unbekannter Export \"%1\"; gültige Exporte sind: %2",
 "export the document in format NAME (%1) to the file given by --output and exit, without a window": "das Dokument ohne Fenster im Format NAME (%1) in die mit --output angegebene Datei exportieren und beenden",
 "the file that --export writes": "die Datei, die --export schreibt",
 "quarrix: --save-as and --export cannot be combined": "quarrix: --save-as und --export lassen sich nicht kombinieren",
 "quarrix: --output is only used with --export": "quarrix: --output wird nur mit --export verwendet",
 "quarrix: --export needs --output OUT": "quarrix: --export braucht --output OUT",
 "quarrix: --export takes exactly one input file": "quarrix: --export nimmt genau eine Eingabedatei",
 "quarrix: --save-as takes at most one input file": "quarrix: --save-as nimmt höchstens eine Eingabedatei",
 "FILE": "DATEI", "TYPE": "TYP", "FIELD": "FELD", "TitleFormat": "Titelformat", "OutputFormat": "Ausgabeformat",
 "SpaceBetween": "Abstand", "FormatHtml": "HtmlFormat", "Bullets": "Aufzählung", "Table": "Tabelle",
 "ChildType": "Kindtyp", "Icon": "Symbol", "GenericType": "Grundtyp", "ConditionalRule": "Bedingung",
 "ListSeparator": "Listentrenner", "ChildTypeLimit": "Kindtypen", "FieldType": "Feldtyp", "Format": "Format",
 "Prefix": "Präfix", "Suffix": "Suffix", "InitialValue": "Anfangswert", "NumLines": "Zeilen",
 "SortKeyNum": "Sortierschlüssel", "SortForward": "Aufsteigend", "EvalHtml": "HtmlAuswerten",
})

prefix = {
 "A serious error has occurred.": "Ein schwerer Fehler ist aufgetreten.  Quarrix könnte in einem instabilen Zustand sein.\nEs wird empfohlen, alle Änderungen unter einem anderen Dateinamen zu speichern und Quarrix neu zu starten.\n\nBitte kopieren Sie die folgenden Informationen zur Fehlersuche und senden Sie sie mit einer Beschreibung der Umstände an quarrix-support@vantor.example",
 "Quarrix, an outliner and personal database.": "Quarrix, ein Gliederungsprogramm und eine persönliche Datenbank.\n\nStapelumwandlung: quarrix --save-as OUT [DATEI] schreibt DATEI (oder ein neues\nDokument) ohne Fenster nach OUT; Rückgabewert 1 bei einem Fehler.",
}
plural = {
 "quarrix: %1: warning: skipped bad child references in %n node(s)": ["quarrix: %1: Warnung: fehlerhafte Kind-Verweise in %n Knoten übersprungen", "quarrix: %1: Warnung: fehlerhafte Kind-Verweise in %n Knoten übersprungen"],
}
def esc(t):
    return html.escape(t, quote=True).replace('&#x27;', "'")
def repl(m):
    src_raw = m.group(1)
    src = html.unescape(src_raw)
    rest = m.group(2)
    if src in plural:
        forms = ''.join('\n            <numerusform>%s</numerusform>' % esc(f) for f in plural[src])
        return '<source>%s</source>%s<translation>%s\n        </translation>' % (src_raw, rest, forms)
    t = de.get(src)
    if t is None:
        for k, v in prefix.items():
            if src.startswith(k):
                t = v
    if t is None:
        print("untranslated:", src, file=sys.stderr)
        return m.group(0)
    return '<source>%s</source>%s<translation>%s</translation>' % (src_raw, rest, esc(t))
s = re.sub(r'<source>([^<]*)</source>(\s*(?:<comment>[^<]*</comment>\s*)?)<translation type="unfinished">(?:.*?)</translation>', repl, s, flags=re.S)
open(p, 'w', encoding='utf-8').write(s)
