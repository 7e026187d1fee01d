<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ExceptionDialog</name>
    <message>
        <location filename="../../src/dialogs/exceptiondialog.cpp" line="20"/>
        <source>Quarrix - Serious Error</source>
        <translation>Quarrix - Schwerer Fehler</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/exceptiondialog.cpp" line="23"/>
        <source>A serious error has occurred.  Quarrix could be in an unstable state.
Recommend saving any file changes under another filename and restart Quarrix.

Please copy the following debugging information and send it, with an explanation of the circumstances, to quarrix-support@vantor.example</source>
        <translation>Ein schwerer Fehler ist aufgetreten.  Quarrix könnte in einem instabilen Zustand sein.
Es wird empfohlen, alle Änderungen unter einem anderen Dateinamen zu speichern und Quarrix neu zu starten.

Bitte kopieren Sie die folgenden Informationen zur Fehlersuche und senden Sie sie mit einer Beschreibung der Umstände an quarrix-support@vantor.example</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/exceptiondialog.cpp" line="36"/>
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
        <location filename="../../src/app/treemaincontrol.cpp" line="198"/>
        <source>Error - could not read file {0}</source>
        <translation>Fehler - Datei {0} konnte nicht gelesen werden</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="202"/>
        <source>Error - invalid Quarrix file {0}</source>
        <translation>Fehler - ungültige Quarrix-Datei {0}</translation>
    </message>
</context>
<context>
    <name>batchmode</name>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="34"/>
        <source>quarrix: %1: could not read file: %2</source>
        <translation>quarrix: %1: Datei konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="38"/>
        <source>quarrix: %1: not a Quarrix file: %2</source>
        <translation>quarrix: %1: keine Quarrix-Datei: %2</translation>
    </message>
    <message numerus="yes">
        <location filename="../../src/app/batchmode.cpp" line="43"/>
        <source>quarrix: %1: warning: skipped bad child references in %n node(s)</source>
        <translation>
            <numerusform>quarrix: %1: Warnung: fehlerhafte Kind-Verweise in %n Knoten übersprungen</numerusform>
            <numerusform>quarrix: %1: Warnung: fehlerhafte Kind-Verweise in %n Knoten übersprungen</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="51"/>
        <source>quarrix: %1: could not write file: %2</source>
        <translation>quarrix: %1: Datei konnte nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>documentfile</name>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="512"/>
        <source>&quot;%1&quot; in a type record is not text</source>
        <translation>&quot;%1&quot; in einem Typ-Eintrag ist kein Text</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="525"/>
        <source>&quot;%1&quot; in a type record is not true or false</source>
        <translation>&quot;%1&quot; in einem Typ-Eintrag ist weder wahr noch falsch</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="538"/>
        <source>&quot;%1&quot; in a field record is not a whole number</source>
        <translation>&quot;%1&quot; in einem Feld-Eintrag ist keine ganze Zahl</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="562"/>
        <source>&quot;%1&quot; in a type record is not a list of texts</source>
        <translation>&quot;%1&quot; in einem Typ-Eintrag ist keine Liste von Texten</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="572"/>
        <source>a field record is not an object</source>
        <translation>ein Feld-Eintrag ist kein Objekt</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="577"/>
        <source>a field record has no &quot;fieldname&quot;</source>
        <translation>ein Feld-Eintrag hat keinen &quot;fieldname&quot;</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="608"/>
        <source>a type record has no &quot;formatname&quot;</source>
        <translation>ein Typ-Eintrag hat keinen &quot;formatname&quot;</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="614"/>
        <source>&quot;fields&quot; in a type record is not a list</source>
        <translation>&quot;fields&quot; in einem Typ-Eintrag ist keine Liste</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="641"/>
        <location filename="../../src/model/documentfile.cpp" line="850"/>
        <source>a saved condition is not text</source>
        <translation>eine gespeicherte Bedingung ist kein Text</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="714"/>
        <location filename="../../src/model/documentfile.cpp" line="718"/>
        <source>child references form a cycle</source>
        <translation>Kind-Verweise bilden einen Kreis</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="731"/>
        <source>clones would need more than %1 tree positions</source>
        <translation>Klone bräuchten mehr als %1 Baumpositionen</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="796"/>
        <source>the file could not be read</source>
        <translation>die Datei konnte nicht gelesen werden</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="803"/>
        <location filename="../../src/model/documentfile.cpp" line="809"/>
        <source>not valid JSON at byte %1: %2</source>
        <translation>kein gültiges JSON bei Byte %1: %2</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="815"/>
        <source>&quot;formats&quot; is missing</source>
        <translation>&quot;formats&quot; fehlt</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="819"/>
        <source>&quot;nodes&quot; is missing</source>
        <translation>&quot;nodes&quot; fehlt</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="823"/>
        <source>&quot;properties&quot; is missing</source>
        <translation>&quot;properties&quot; fehlt</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="829"/>
        <source>&quot;topnodes&quot; is missing</source>
        <translation>&quot;topnodes&quot; fehlt</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="833"/>
        <source>&quot;topnodes&quot; is not a list</source>
        <translation>&quot;topnodes&quot; ist keine Liste</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="862"/>
        <source>a node has the unknown type &quot;%1&quot;</source>
        <translation>ein Knoten hat den unbekannten Typ &quot;%1&quot;</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="879"/>
        <source>a top-level id names no node</source>
        <translation>eine Kennung der obersten Ebene benennt keinen Knoten</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="888"/>
        <source>&quot;zeroblanks&quot; is not true or false</source>
        <translation>&quot;zeroblanks&quot; ist weder wahr noch falsch</translation>
    </message>
</context>
<context>
    <name>documentopen</name>
    <message>
        <location filename="../../src/app/documentopen.cpp" line="40"/>
        <source>Warning - file corruption!
Skipped bad child references in the following nodes:</source>
        <translation>Warnung - Datei beschädigt!
Fehlerhafte Kind-Verweise in folgenden Knoten wurden übersprungen:</translation>
    </message>
</context>
<context>
    <name>fieldformat</name>
    <message>
        <location filename="../../src/formats/fieldformat.cpp" line="69"/>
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
        <location filename="../../src/app/globalref.cpp" line="21"/>
        <location filename="../../src/app/globalref.cpp" line="22"/>
        <source>Quarrix Files</source>
        <translation>Quarrix-Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="23"/>
        <source>Quarrix Files - Compressed</source>
        <translation>Quarrix-Dateien - komprimiert</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="24"/>
        <source>Quarrix Files - Encrypted</source>
        <translation>Quarrix-Dateien - verschlüsselt</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="25"/>
        <source>Old Quarrix Files</source>
        <translation>Alte Quarrix-Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="26"/>
        <source>All Files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="27"/>
        <source>HTML Files</source>
        <translation>HTML-Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="28"/>
        <source>Text Files</source>
        <translation>Textdateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="29"/>
        <source>XML Files</source>
        <translation>XML-Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="30"/>
        <source>CSV (Comma Delimited) Files</source>
        <translation>CSV-Dateien (durch Komma getrennt)</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="31"/>
        <source>ODF Text Files</source>
        <translation>ODF-Textdateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="32"/>
        <source>Treepad Files</source>
        <translation>Treepad-Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="33"/>
        <source>PDF Files</source>
        <translation>PDF-Dateien</translation>
    </message>
</context>
<context>
    <name>quarrixmain</name>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="75"/>
        <source>Quarrix, an outliner and personal database.

Batch conversion: quarrix --save-as OUT [FILE] writes FILE (or a new
document) to OUT without opening a window; exit status 1 on failure.</source>
        <translation>Quarrix, ein Gliederungsprogramm und eine persönliche Datenbank.

Stapelumwandlung: quarrix --save-as OUT [DATEI] schreibt DATEI (oder ein neues
Dokument) ohne Fenster nach OUT; Rückgabewert 1 bei einem Fehler.</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="82"/>
        <source>input filename(s) to load</source>
        <translation>Eingabedatei(en) zum Laden</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="92"/>
        <location filename="../../src/app/quarrixmain.cpp" line="121"/>
        <source>language code for GUI translation</source>
        <translation>Sprachcode für die Übersetzung der Oberfläche</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="95"/>
        <location filename="../../src/app/quarrixmain.cpp" line="124"/>
        <source>write the document to OUT and exit, without a window</source>
        <translation>das Dokument ohne Fenster nach OUT schreiben und beenden</translation>
    </message>
</context>
<context>
    <name>treeformats</name>
    <message>
        <location filename="../../src/formats/treeformats.cpp" line="30"/>
        <source>DEFAULT</source>
        <translation>STANDARD</translation>
    </message>
    <message>
        <location filename="../../src/formats/treeformats.cpp" line="43"/>
        <source>Name</source>
        <translation>Name</translation>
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
