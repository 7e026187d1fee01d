<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BooleanField</name>
    <message>
        <location filename="../../src/formats/choicefield.cpp" line="421"/>
        <source>true/false</source>
        <translation>wahr/falsch</translation>
    </message>
    <message>
        <location filename="../../src/formats/choicefield.cpp" line="424"/>
        <source>yes/no</source>
        <translation>ja/nein</translation>
    </message>
</context>
<context>
    <name>ExceptionDialog</name>
    <message>
        <location filename="../../src/dialogs/exceptiondialog.cpp" line="22"/>
        <source>Quarrix - Serious Error</source>
        <translation>Quarrix - Schwerer Fehler</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/exceptiondialog.cpp" line="25"/>
        <source>A serious error has occurred.  Quarrix could be in an unstable state.
Recommend saving any file changes under another filename and restart Quarrix.

Please copy the following debugging information and send it, with an explanation of the circumstances, to quarrix-support@vantor.example</source>
        <translation>Ein schwerer Fehler ist aufgetreten.  Quarrix könnte in einem instabilen Zustand sein.
Es wird empfohlen, alle Änderungen unter einem anderen Dateinamen zu speichern und Quarrix neu zu starten.

Bitte kopieren Sie die folgenden Informationen zur Fehlersuche und senden Sie sie mit einer Beschreibung der Umstände an quarrix-support@vantor.example</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/exceptiondialog.cpp" line="38"/>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>RadioChoiceDialog</name>
    <message>
        <location filename="../../src/dialogs/radiochoicedialog.cpp" line="38"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/radiochoicedialog.cpp" line="39"/>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>TreeMainControl</name>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="207"/>
        <source>Error - could not read file {0}</source>
        <translation>Fehler - Datei {0} konnte nicht gelesen werden</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="212"/>
        <source>Error - invalid Quarrix file {0}</source>
        <translation>Fehler - ungültige Quarrix-Datei {0}</translation>
    </message>
</context>
<context>
    <name>batchmode</name>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="31"/>
        <source>quarrix: %1: could not read file: %2</source>
        <translation>quarrix: %1: Datei konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="36"/>
        <source>quarrix: %1: not a Quarrix file: %2</source>
        <translation>quarrix: %1: keine Quarrix-Datei: %2</translation>
    </message>
    <message numerus="yes">
        <location filename="../../src/app/batchmode.cpp" line="42"/>
        <source>quarrix: %1: warning: skipped bad child references in %n node(s)</source>
        <translation>
            <numerusform>quarrix: %1: Warnung: fehlerhafte Kind-Verweise in %n Knoten übersprungen</numerusform>
            <numerusform>quarrix: %1: Warnung: fehlerhafte Kind-Verweise in %n Knoten übersprungen</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="88"/>
        <location filename="../../src/app/batchmode.cpp" line="115"/>
        <source>quarrix: %1: could not write file: %2</source>
        <translation>quarrix: %1: Datei konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="105"/>
        <source>quarrix: unknown export &quot;%1&quot;; valid exports are: %2</source>
        <translation>quarrix: unbekannter Export &quot;%1&quot;; gültige Exporte sind: %2</translation>
    </message>
</context>
<context>
    <name>choicefield</name>
    <message>
        <location filename="../../src/formats/choicefield.cpp" line="89"/>
        <source>true</source>
        <translation>wahr</translation>
    </message>
    <message>
        <location filename="../../src/formats/choicefield.cpp" line="89"/>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <location filename="../../src/formats/choicefield.cpp" line="91"/>
        <source>false</source>
        <translation>falsch</translation>
    </message>
    <message>
        <location filename="../../src/formats/choicefield.cpp" line="91"/>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <location filename="../../src/formats/choicefield.cpp" line="205"/>
        <source>Separator</source>
        <translation>Trennzeichen</translation>
    </message>
    <message>
        <location filename="../../src/formats/choicefield.cpp" line="207"/>
        <source>&quot;/&quot; Character</source>
        <translation>Zeichen &quot;/&quot;</translation>
    </message>
    <message>
        <location filename="../../src/formats/choicefield.cpp" line="209"/>
        <source>Example</source>
        <translation>Beispiel</translation>
    </message>
</context>
<context>
    <name>datetimefield</name>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="23"/>
        <source>Day (1 or 2 digits)</source>
        <translation>Tag (1 oder 2 Ziffern)</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="24"/>
        <source>Day (2 digits)</source>
        <translation>Tag (2 Ziffern)</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="26"/>
        <source>Weekday Abbreviation</source>
        <translation>Wochentag abgekürzt</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="27"/>
        <source>Weekday Name</source>
        <translation>Wochentag</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="29"/>
        <source>Month (1 or 2 digits)</source>
        <translation>Monat (1 oder 2 Ziffern)</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="30"/>
        <source>Month (2 digits)</source>
        <translation>Monat (2 Ziffern)</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="31"/>
        <source>Month Abbreviation</source>
        <translation>Monat abgekürzt</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="32"/>
        <source>Month Name</source>
        <translation>Monatsname</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="34"/>
        <source>Year (2 digits)</source>
        <translation>Jahr (2 Ziffern)</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="35"/>
        <source>Year (4 digits)</source>
        <translation>Jahr (4 Ziffern)</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="37"/>
        <source>Week Number (0 to 53)</source>
        <translation>Kalenderwoche (0 bis 53)</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="38"/>
        <source>Day of year (1 to 366)</source>
        <translation>Tag des Jahres (1 bis 366)</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="43"/>
        <source>Hour (0-23, 1 or 2 digits)</source>
        <translation>Stunde (0-23, 1 oder 2 Ziffern)</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="44"/>
        <source>Hour (00-23, 2 digits)</source>
        <translation>Stunde (00-23, 2 Ziffern)</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="45"/>
        <source>Hour (1-12, 1 or 2 digits)</source>
        <translation>Stunde (1-12, 1 oder 2 Ziffern)</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="46"/>
        <source>Hour (01-12, 2 digits)</source>
        <translation>Stunde (01-12, 2 Ziffern)</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="48"/>
        <source>Minute (1 or 2 digits)</source>
        <translation>Minute (1 oder 2 Ziffern)</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="49"/>
        <source>Minute (2 digits)</source>
        <translation>Minute (2 Ziffern)</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="51"/>
        <source>Second (1 or 2 digits)</source>
        <translation>Sekunde (1 oder 2 Ziffern)</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="52"/>
        <source>Second (2 digits)</source>
        <translation>Sekunde (2 Ziffern)</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="54"/>
        <source>Microseconds (6 digits)</source>
        <translation>Mikrosekunden (6 Ziffern)</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.cpp" line="56"/>
        <source>AM/PM</source>
        <translation>AM/PM</translation>
    </message>
    <message>
        <location filename="../../src/formats/datetimefield.h" line="19"/>
        <source>Now</source>
        <translation>Jetzt</translation>
    </message>
</context>
<context>
    <name>documentfile</name>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="722"/>
        <source>a saved condition is not text</source>
        <translation>eine gespeicherte Bedingung ist kein Text</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="590"/>
        <location filename="../../src/model/documentfile.cpp" line="594"/>
        <source>child references form a cycle</source>
        <translation>Kind-Verweise bilden einen Kreis</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="607"/>
        <source>clones would need more than %1 tree positions</source>
        <translation>Klone bräuchten mehr als %1 Baumpositionen</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="675"/>
        <source>the file could not be read</source>
        <translation>die Datei konnte nicht gelesen werden</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="683"/>
        <location filename="../../src/model/documentfile.cpp" line="689"/>
        <source>not valid JSON at byte %1: %2</source>
        <translation>kein gültiges JSON bei Byte %1: %2</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="695"/>
        <source>&quot;formats&quot; is missing</source>
        <translation>&quot;formats&quot; fehlt</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="699"/>
        <source>&quot;nodes&quot; is missing</source>
        <translation>&quot;nodes&quot; fehlt</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="703"/>
        <source>&quot;properties&quot; is missing</source>
        <translation>&quot;properties&quot; fehlt</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="709"/>
        <source>&quot;topnodes&quot; is missing</source>
        <translation>&quot;topnodes&quot; fehlt</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="713"/>
        <source>&quot;topnodes&quot; is not a list</source>
        <translation>&quot;topnodes&quot; ist keine Liste</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="738"/>
        <source>a node has the unknown type &quot;%1&quot;</source>
        <translation>ein Knoten hat den unbekannten Typ &quot;%1&quot;</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="820"/>
        <source>a top-level id names no node</source>
        <translation>eine Kennung der obersten Ebene benennt keinen Knoten</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="829"/>
        <source>&quot;zeroblanks&quot; is not true or false</source>
        <translation>&quot;zeroblanks&quot; ist weder wahr noch falsch</translation>
    </message>
</context>
<context>
    <name>documentopen</name>
    <message>
        <location filename="../../src/app/documentopen.cpp" line="44"/>
        <source>Warning - file corruption!
Skipped bad child references in the following nodes:</source>
        <translation>Warnung - Datei beschädigt!
Fehlerhafte Kind-Verweise in folgenden Knoten wurden übersprungen:</translation>
    </message>
</context>
<context>
    <name>fieldformat</name>
    <message>
        <location filename="../../src/formats/fieldformat.cpp" line="60"/>
        <source>&quot;%1&quot; in a field record is not text</source>
        <translation>&quot;%1&quot; in einem Feld-Eintrag ist kein Text</translation>
    </message>
    <message>
        <location filename="../../src/formats/fieldformat.cpp" line="73"/>
        <source>&quot;%1&quot; in a field record is not true or false</source>
        <translation>&quot;%1&quot; in einem Feld-Eintrag ist weder wahr noch falsch</translation>
    </message>
    <message>
        <location filename="../../src/formats/fieldformat.cpp" line="87"/>
        <source>&quot;%1&quot; in a field record is not a whole number</source>
        <translation>&quot;%1&quot; in einem Feld-Eintrag ist keine ganze Zahl</translation>
    </message>
    <message>
        <location filename="../../src/formats/fieldformat.cpp" line="184"/>
        <source>a field record is not an object</source>
        <translation>ein Feld-Eintrag ist kein Objekt</translation>
    </message>
    <message>
        <location filename="../../src/formats/fieldformat.cpp" line="189"/>
        <source>a field record has no &quot;fieldname&quot;</source>
        <translation>ein Feld-Eintrag hat keinen &quot;fieldname&quot;</translation>
    </message>
    <message>
        <location filename="../../src/formats/fieldformat.cpp" line="237"/>
        <source>DescendantCount</source>
        <translation>Nachkommenzahl</translation>
    </message>
    <message>
        <location filename="../../src/formats/fieldformat.cpp" line="252"/>
        <source>yes/no</source>
        <translation>ja/nein</translation>
    </message>
</context>
<context>
    <name>globalref</name>
    <message>
        <location filename="../../src/app/globalref.cpp" line="20"/>
        <source>All Quarrix Files</source>
        <translation>Alle Quarrix-Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="22"/>
        <location filename="../../src/app/globalref.cpp" line="23"/>
        <source>Quarrix Files</source>
        <translation>Quarrix-Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="24"/>
        <source>Quarrix Files - Compressed</source>
        <translation>Quarrix-Dateien - komprimiert</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="26"/>
        <source>Quarrix Files - Encrypted</source>
        <translation>Quarrix-Dateien - verschlüsselt</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="27"/>
        <source>Old Quarrix Files</source>
        <translation>Alte Quarrix-Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="28"/>
        <source>All Files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="29"/>
        <source>HTML Files</source>
        <translation>HTML-Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="30"/>
        <source>Text Files</source>
        <translation>Textdateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="31"/>
        <source>XML Files</source>
        <translation>XML-Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="32"/>
        <source>CSV (Comma Delimited) Files</source>
        <translation>CSV-Dateien (durch Komma getrennt)</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="33"/>
        <source>ODF Text Files</source>
        <translation>ODF-Textdateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="34"/>
        <source>Treepad Files</source>
        <translation>Treepad-Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="35"/>
        <source>PDF Files</source>
        <translation>PDF-Dateien</translation>
    </message>
</context>
<context>
    <name>nodeformat</name>
    <message>
        <location filename="../../src/formats/nodeformat.cpp" line="55"/>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <location filename="../../src/formats/nodeformat.cpp" line="82"/>
        <source>&quot;fields&quot; in a type record is not a list</source>
        <translation>&quot;fields&quot; in einem Typ-Eintrag ist keine Liste</translation>
    </message>
    <message>
        <location filename="../../src/formats/nodeformat.cpp" line="101"/>
        <source>&quot;%1&quot; in a type record is not text</source>
        <translation>&quot;%1&quot; in einem Typ-Eintrag ist kein Text</translation>
    </message>
    <message>
        <location filename="../../src/formats/nodeformat.cpp" line="107"/>
        <source>&quot;%1&quot; in a type record is not true or false</source>
        <translation>&quot;%1&quot; in einem Typ-Eintrag ist weder wahr noch falsch</translation>
    </message>
    <message>
        <location filename="../../src/formats/nodeformat.cpp" line="117"/>
        <location filename="../../src/formats/nodeformat.cpp" line="123"/>
        <source>&quot;%1&quot; in a type record is not a list of texts</source>
        <translation>&quot;%1&quot; in einem Typ-Eintrag ist keine Liste von Texten</translation>
    </message>
    <message>
        <location filename="../../src/formats/nodeformat.cpp" line="132"/>
        <source>a saved condition is not text</source>
        <translation>eine gespeicherte Bedingung ist kein Text</translation>
    </message>
</context>
<context>
    <name>quarrixmain</name>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="115"/>
        <source>export the document in format NAME (%1) to the file given by --output and exit, without a window</source>
        <translation>das Dokument ohne Fenster im Format NAME (%1) in die mit --output angegebene Datei exportieren und beenden</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="120"/>
        <source>the file that --export writes</source>
        <translation>die Datei, die --export schreibt</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="126"/>
        <source>Quarrix, an outliner and personal database.

Batch conversion: quarrix --save-as OUT [FILE] writes FILE (or a new
document) to OUT without opening a window; exit status 1 on failure.</source>
        <translation>Quarrix, ein Gliederungsprogramm und eine persönliche Datenbank.

Stapelumwandlung: quarrix --save-as OUT [DATEI] schreibt DATEI (oder ein neues
Dokument) ohne Fenster nach OUT; Rückgabewert 1 bei einem Fehler.</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="130"/>
        <source>Text export: quarrix --export NAME --output OUT FILE writes the whole
tree of FILE to OUT in the export format NAME, also without a window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="140"/>
        <source>input filename(s) to load</source>
        <translation>Eingabedatei(en) zum Laden</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="176"/>
        <source>quarrix: --save-as and --export cannot be combined</source>
        <translation>quarrix: --save-as und --export lassen sich nicht kombinieren</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="178"/>
        <source>quarrix: --output is only used with --export</source>
        <translation>quarrix: --output wird nur mit --export verwendet</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="180"/>
        <source>quarrix: --export needs --output OUT</source>
        <translation>quarrix: --export braucht --output OUT</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="182"/>
        <source>quarrix: --export takes exactly one input file</source>
        <translation>quarrix: --export nimmt genau eine Eingabedatei</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="188"/>
        <source>quarrix: --save-as takes at most one input file</source>
        <translation>quarrix: --save-as nimmt höchstens eine Eingabedatei</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="108"/>
        <source>language code for GUI translation</source>
        <translation>Sprachcode für die Übersetzung der Oberfläche</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="111"/>
        <source>write the document to OUT and exit, without a window</source>
        <translation>das Dokument ohne Fenster nach OUT schreiben und beenden</translation>
    </message>
</context>
<context>
    <name>treeformats</name>
    <message>
        <location filename="../../src/formats/treeformats.cpp" line="20"/>
        <source>DEFAULT</source>
        <translation>STANDARD</translation>
    </message>
    <message>
        <location filename="../../src/formats/treeformats.cpp" line="28"/>
        <source>a type record has no &quot;formatname&quot;</source>
        <translation>ein Typ-Eintrag hat keinen &quot;formatname&quot;</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="41"/>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="43"/>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="45"/>
        <source>TitleFormat</source>
        <translation>Titelformat</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="46"/>
        <source>OutputFormat</source>
        <translation>Ausgabeformat</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="47"/>
        <source>SpaceBetween</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="48"/>
        <source>FormatHtml</source>
        <translation>HtmlFormat</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="49"/>
        <source>Bullets</source>
        <translation>Aufzählung</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="50"/>
        <source>Table</source>
        <translation>Tabelle</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="51"/>
        <source>ChildType</source>
        <translation>Kindtyp</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="52"/>
        <source>Icon</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="53"/>
        <source>GenericType</source>
        <translation>Grundtyp</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="54"/>
        <source>ConditionalRule</source>
        <translation>Bedingung</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="55"/>
        <source>ListSeparator</source>
        <translation>Listentrenner</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="56"/>
        <source>ChildTypeLimit</source>
        <translation>Kindtypen</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="60"/>
        <source>TYPE</source>
        <translation>TYP</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="62"/>
        <source>FieldType</source>
        <translation>Feldtyp</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="63"/>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="64"/>
        <source>Prefix</source>
        <translation>Präfix</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="65"/>
        <source>Suffix</source>
        <translation>Suffix</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="66"/>
        <source>InitialValue</source>
        <translation>Anfangswert</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="67"/>
        <source>NumLines</source>
        <translation>Zeilen</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="68"/>
        <source>SortKeyNum</source>
        <translation>Sortierschlüssel</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="69"/>
        <source>SortForward</source>
        <translation>Aufsteigend</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="70"/>
        <source>EvalHtml</source>
        <translation>HtmlAuswerten</translation>
    </message>
    <message>
        <location filename="../../src/formats/configstructure.cpp" line="77"/>
        <source>FIELD</source>
        <translation>FELD</translation>
    </message>
</context>
<context>
    <name>treestructure</name>
    <message>
        <location filename="../../src/model/treestructure.cpp" line="20"/>
        <source>Main</source>
        <translation>Haupt</translation>
    </message>
</context>
</TS>
