<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutDialog</name>
    <message>
        <location filename="../../src/dialogs/aboutdialog.cpp" line="40"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/aboutdialog.cpp" line="51"/>
        <source>Quarrix version {0}</source>
        <translation>Quarrix Version {0}</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/aboutdialog.cpp" line="52"/>
        <source>written by {0}</source>
        <translation>geschrieben von {0}</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/aboutdialog.cpp" line="55"/>
        <source>Library versions:</source>
        <translation>Bibliotheksversionen:</translation>
    </message>
</context>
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
    <name>FilePropertiesDialog</name>
    <message>
        <location filename="../../src/dialogs/filepropertiesdialog.cpp" line="19"/>
        <source>File Properties</source>
        <translation>Dateieigenschaften</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/filepropertiesdialog.cpp" line="23"/>
        <source>File Storage</source>
        <translation>Dateispeicherung</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/filepropertiesdialog.cpp" line="25"/>
        <source>&amp;Use file compression</source>
        <translation>Datei&amp;komprimierung verwenden</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/filepropertiesdialog.cpp" line="28"/>
        <source>Use file &amp;encryption</source>
        <translation>Datei&amp;verschlüsselung verwenden</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/filepropertiesdialog.cpp" line="33"/>
        <source>Spell Check</source>
        <translation>Rechtschreibprüfung</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/filepropertiesdialog.cpp" line="35"/>
        <source>Language code or
dictionary (optional)</source>
        <translation>Sprachcode oder
Wörterbuch (optional)</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/filepropertiesdialog.cpp" line="40"/>
        <source>Math Fields</source>
        <translation>Rechenfelder</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/filepropertiesdialog.cpp" line="42"/>
        <source>&amp;Treat blank fields as zeros</source>
        <translation>Leere Felder als Null &amp;behandeln</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/filepropertiesdialog.cpp" line="49"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/filepropertiesdialog.cpp" line="50"/>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>GzipDevice</name>
    <message>
        <location filename="../../src/app/gzipdevice.cpp" line="49"/>
        <source>a compressed stream is either read or written</source>
        <translation>ein komprimierter Datenstrom wird entweder gelesen oder geschrieben</translation>
    </message>
    <message>
        <location filename="../../src/app/gzipdevice.cpp" line="60"/>
        <source>the compression library could not start</source>
        <translation>die Kompressionsbibliothek konnte nicht starten</translation>
    </message>
    <message>
        <location filename="../../src/app/gzipdevice.cpp" line="81"/>
        <source>the uncompressed content is larger than %1 MB</source>
        <translation>der entpackte Inhalt ist größer als %1 MB</translation>
    </message>
    <message>
        <location filename="../../src/app/gzipdevice.cpp" line="82"/>
        <source>the content compresses more than %1 times, far beyond any document&apos;s text</source>
        <translation>der Inhalt ist mehr als %1-fach komprimiert, weit über jeden Dokumenttext hinaus</translation>
    </message>
    <message>
        <location filename="../../src/app/gzipdevice.cpp" line="97"/>
        <source>the file could not be read</source>
        <translation>die Datei konnte nicht gelesen werden</translation>
    </message>
    <message>
        <location filename="../../src/app/gzipdevice.cpp" line="126"/>
        <source>unexpected data after the end of the compressed stream</source>
        <translation>unerwartete Daten nach dem Ende des komprimierten Datenstroms</translation>
    </message>
    <message>
        <location filename="../../src/app/gzipdevice.cpp" line="151"/>
        <source>the compressed data ends too early</source>
        <translation>die komprimierten Daten enden zu früh</translation>
    </message>
    <message>
        <location filename="../../src/app/gzipdevice.cpp" line="159"/>
        <location filename="../../src/app/gzipdevice.cpp" line="161"/>
        <source>the compressed data is damaged</source>
        <translation>die komprimierten Daten sind beschädigt</translation>
    </message>
    <message>
        <location filename="../../src/app/gzipdevice.cpp" line="182"/>
        <source>the compression library failed</source>
        <translation>die Kompressionsbibliothek ist gescheitert</translation>
    </message>
</context>
<context>
    <name>HelpView</name>
    <message>
        <location filename="../../src/views/helpview.cpp" line="55"/>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <location filename="../../src/views/helpview.cpp" line="56"/>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <location filename="../../src/views/helpview.cpp" line="61"/>
        <source>&amp;Forward</source>
        <translation>&amp;Vorwärts</translation>
    </message>
    <message>
        <location filename="../../src/views/helpview.cpp" line="66"/>
        <source>&amp;Home</source>
        <translation>&amp;Startseite</translation>
    </message>
    <message>
        <location filename="../../src/views/helpview.cpp" line="72"/>
        <source> Find: </source>
        <translation> Suchen: </translation>
    </message>
    <message>
        <location filename="../../src/views/helpview.cpp" line="77"/>
        <source>Find &amp;Previous</source>
        <translation>&amp;Vorheriges suchen</translation>
    </message>
    <message>
        <location filename="../../src/views/helpview.cpp" line="81"/>
        <source>Find &amp;Next</source>
        <translation>&amp;Nächstes suchen</translation>
    </message>
    <message>
        <location filename="../../src/views/helpview.cpp" line="115"/>
        <source>Text string not found</source>
        <translation>Text nicht gefunden</translation>
    </message>
</context>
<context>
    <name>MathField</name>
    <message>
        <location filename="../../src/formats/numberfield.cpp" line="407"/>
        <source>&quot;%1&quot; in a field record is not text</source>
        <translation>&quot;%1&quot; in einem Feld-Eintrag ist kein Text</translation>
    </message>
</context>
<context>
    <name>NumberField</name>
    <message>
        <location filename="../../src/formats/numberfield.cpp" line="83"/>
        <source>Optional Digit</source>
        <translation>Optionale Ziffer</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberfield.cpp" line="84"/>
        <source>Required Digit</source>
        <translation>Erforderliche Ziffer</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberfield.cpp" line="85"/>
        <source>Digit or Space (external)</source>
        <translation>Ziffer oder Leerzeichen (außen)</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberfield.cpp" line="87"/>
        <source>Decimal Point</source>
        <translation>Dezimalpunkt</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberfield.cpp" line="88"/>
        <source>Decimal Comma</source>
        <translation>Dezimalkomma</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberfield.cpp" line="90"/>
        <source>Comma Separator</source>
        <translation>Komma als Trennzeichen</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberfield.cpp" line="91"/>
        <source>Dot Separator</source>
        <translation>Punkt als Trennzeichen</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberfield.cpp" line="92"/>
        <source>Space Separator (internal)</source>
        <translation>Leerzeichen als Trennzeichen (innen)</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberfield.cpp" line="94"/>
        <source>Optional Sign</source>
        <translation>Optionales Vorzeichen</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberfield.cpp" line="95"/>
        <source>Required Sign</source>
        <translation>Erforderliches Vorzeichen</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberfield.cpp" line="97"/>
        <source>Exponent (capital)</source>
        <translation>Exponent (groß)</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberfield.cpp" line="98"/>
        <source>Exponent (small)</source>
        <translation>Exponent (klein)</translation>
    </message>
</context>
<context>
    <name>OptionDialog</name>
    <message>
        <location filename="../../src/dialogs/optiondialog.cpp" line="97"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/optiondialog.cpp" line="98"/>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <location filename="../../src/dialogs/passworddialog.cpp" line="22"/>
        <source>Encrypted File Password</source>
        <translation>Passwort der verschlüsselten Datei</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/passworddialog.cpp" line="25"/>
        <source>Type Password:</source>
        <translation>Passwort eingeben:</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/passworddialog.cpp" line="26"/>
        <source>Type Password for &quot;{0}&quot;:</source>
        <translation>Passwort für &quot;{0}&quot; eingeben:</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/passworddialog.cpp" line="32"/>
        <source>Re-Type Password:</source>
        <translation>Passwort wiederholen:</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/passworddialog.cpp" line="42"/>
        <source>Remember password during this session</source>
        <translation>Passwort für diese Sitzung merken</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/passworddialog.cpp" line="48"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/passworddialog.cpp" line="49"/>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/passworddialog.cpp" line="74"/>
        <source>Zero-length passwords are not permitted</source>
        <translation>Leere Passwörter sind nicht erlaubt</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/passworddialog.cpp" line="77"/>
        <source>Re-typed password did not match</source>
        <translation>Das wiederholte Passwort stimmt nicht überein</translation>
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
    <name>TemplateFileDialog</name>
    <message>
        <location filename="../../src/dialogs/templatedialog.cpp" line="70"/>
        <source>Default - Single Line Text</source>
        <translation>Standard - einzeiliger Text</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/templatedialog.cpp" line="108"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/templatedialog.cpp" line="109"/>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>TreeFilterView</name>
    <message>
        <location filename="../../src/views/treefilterview.cpp" line="77"/>
        <source>Filtering by &quot;{0}&quot;, found {1} nodes</source>
        <translation>Filter &quot;{0}&quot;, {1} Knoten gefunden</translation>
    </message>
    <message>
        <location filename="../../src/views/treefilterview.cpp" line="90"/>
        <source>Conditional filtering, found {0} nodes</source>
        <translation>Filter nach Bedingung, {0} Knoten gefunden</translation>
    </message>
</context>
<context>
    <name>TreeLocalControl</name>
    <message>
        <location filename="../../src/app/treelocalcontrol.cpp" line="377"/>
        <source>Save changes?</source>
        <translation>Änderungen speichern?</translation>
    </message>
    <message>
        <location filename="../../src/app/treelocalcontrol.cpp" line="378"/>
        <source>Save changes to {}?</source>
        <translation>Änderungen in {} speichern?</translation>
    </message>
    <message>
        <location filename="../../src/app/treelocalcontrol.cpp" line="463"/>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <location filename="../../src/app/treelocalcontrol.cpp" line="503"/>
        <source>Error - could not write to {}</source>
        <translation>Fehler - {} konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <location filename="../../src/app/treelocalcontrol.cpp" line="513"/>
        <source>File saved</source>
        <translation>Datei gespeichert</translation>
    </message>
    <message>
        <location filename="../../src/app/treelocalcontrol.cpp" line="553"/>
        <source>Quarrix - Save As</source>
        <translation>Quarrix - Speichern unter</translation>
    </message>
    <message>
        <location filename="../../src/app/treelocalcontrol.cpp" line="672"/>
        <source>Error - could not delete backup file {}</source>
        <translation>Fehler - Sicherungsdatei {} konnte nicht gelöscht werden</translation>
    </message>
</context>
<context>
    <name>TreeMainControl</name>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="191"/>
        <source>Error - could not write config file to %1</source>
        <translation>Fehler - Konfigurationsdatei konnte nicht nach %1 geschrieben werden</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="192"/>
        <source>missing directory</source>
        <translation>fehlendes Verzeichnis</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="387"/>
        <location filename="../../src/app/treemaincontrol.cpp" line="588"/>
        <source>Error - could not read file {0}</source>
        <translation>Fehler - Datei {0} konnte nicht gelesen werden</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="393"/>
        <source>Error - invalid Quarrix file {0}</source>
        <translation>Fehler - ungültige Quarrix-Datei {0}</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="413"/>
        <source>Backup file &quot;{}&quot; exists.
A previous session may have crashed</source>
        <translation>Sicherungsdatei &quot;{}&quot; ist vorhanden.
Eine frühere Sitzung ist vielleicht abgestürzt</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="416"/>
        <source>&amp;Restore Backup</source>
        <translation>Sicherung &amp;wiederherstellen</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="417"/>
        <source>&amp;Delete Backup</source>
        <translation>Sicherung &amp;löschen</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="418"/>
        <source>&amp;Cancel File Open</source>
        <translation>Öffnen &amp;abbrechen</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="428"/>
        <source>Error - could not rename &quot;{0}&quot; to &quot;{1}&quot;</source>
        <translation>Fehler - &quot;{0}&quot; konnte nicht in &quot;{1}&quot; umbenannt werden</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="448"/>
        <source>Error - could not remove backup file {}</source>
        <translation>Fehler - Sicherungsdatei {} konnte nicht entfernt werden</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="610"/>
        <source>New File</source>
        <translation>Neue Datei</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="610"/>
        <source>&amp;Select Template</source>
        <translation>&amp;Vorlage wählen</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="635"/>
        <location filename="../../src/app/treemaincontrol.cpp" line="665"/>
        <source>Quarrix - Open File</source>
        <translation>Quarrix - Datei öffnen</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="647"/>
        <source>Open Sample File</source>
        <translation>Beispieldatei öffnen</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="647"/>
        <source>&amp;Select Sample</source>
        <translation>&amp;Beispiel wählen</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="695"/>
        <source>General Options</source>
        <translation>Allgemeine Einstellungen</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="777"/>
        <source>Error - basic help file not found</source>
        <translation>Fehler - Datei der Kurzhilfe nicht gefunden</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="780"/>
        <source>Quarrix Basic Usage</source>
        <translation>Quarrix Grundlagen</translation>
    </message>
    <message>
        <location filename="../../src/app/treemaincontrol.cpp" line="794"/>
        <source>Error - documentation file not found</source>
        <translation>Fehler - Dokumentationsdatei nicht gefunden</translation>
    </message>
</context>
<context>
    <name>TreeView</name>
    <message>
        <location filename="../../src/views/treeview.cpp" line="271"/>
        <source>Search for:</source>
        <translation>Suchen nach:</translation>
    </message>
    <message>
        <location filename="../../src/views/treeview.cpp" line="276"/>
        <source>Search for: {0}</source>
        <translation>Suchen nach: {0}</translation>
    </message>
    <message>
        <location filename="../../src/views/treeview.cpp" line="279"/>
        <source>Search for: {0}  (not found)</source>
        <translation>Suchen nach: {0}  (nicht gefunden)</translation>
    </message>
    <message>
        <location filename="../../src/views/treeview.cpp" line="289"/>
        <location filename="../../src/views/treeview.cpp" line="298"/>
        <source>Next: {0}</source>
        <translation>Weiter: {0}</translation>
    </message>
    <message>
        <location filename="../../src/views/treeview.cpp" line="289"/>
        <location filename="../../src/views/treeview.cpp" line="298"/>
        <source>Next: {0}  (not found)</source>
        <translation>Weiter: {0}  (nicht gefunden)</translation>
    </message>
</context>
<context>
    <name>TreeWindow</name>
    <message>
        <location filename="../../src/views/treewindow.cpp" line="117"/>
        <source>Data Output</source>
        <translation>Datenausgabe</translation>
    </message>
    <message>
        <location filename="../../src/views/treewindow.cpp" line="118"/>
        <source>Data Edit</source>
        <translation>Daten bearbeiten</translation>
    </message>
    <message>
        <location filename="../../src/views/treewindow.cpp" line="119"/>
        <source>Title List</source>
        <translation>Titelliste</translation>
    </message>
</context>
<context>
    <name>batchmode</name>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="59"/>
        <source>standard input</source>
        <translation>Standardeingabe</translation>
    </message>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="65"/>
        <source>quarrix: %1: could not read the password: %2</source>
        <translation>quarrix: %1: das Passwort konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="75"/>
        <source>quarrix: %1: the password is longer than %2 bytes</source>
        <translation>quarrix: %1: das Passwort ist länger als %2 Bytes</translation>
    </message>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="83"/>
        <source>quarrix: %1: zero-length passwords are not permitted</source>
        <translation>quarrix: %1: leere Passwörter sind nicht erlaubt</translation>
    </message>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="100"/>
        <source>quarrix: %1: could not read file: %2</source>
        <translation>quarrix: %1: Datei konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="105"/>
        <source>quarrix: %1: not a Quarrix file: %2</source>
        <translation>quarrix: %1: keine Quarrix-Datei: %2</translation>
    </message>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="109"/>
        <source>quarrix: %1: %2</source>
        <translation>quarrix: %1: %2</translation>
    </message>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="110"/>
        <source>quarrix: %1: the file is encrypted; give its password with --password-file FILE</source>
        <translation>quarrix: %1: die Datei ist verschlüsselt; ihr Passwort mit --password-file DATEI angeben</translation>
    </message>
    <message numerus="yes">
        <location filename="../../src/app/batchmode.cpp" line="118"/>
        <source>quarrix: %1: warning: skipped bad child references in %n node(s)</source>
        <translation>
            <numerusform>quarrix: %1: Warnung: fehlerhafte Kind-Verweise in %n Knoten übersprungen</numerusform>
            <numerusform>quarrix: %1: Warnung: fehlerhafte Kind-Verweise in %n Knoten übersprungen</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="158"/>
        <source>quarrix: --encrypt needs --password-file FILE</source>
        <translation>quarrix: --encrypt braucht --password-file DATEI</translation>
    </message>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="175"/>
        <location filename="../../src/app/batchmode.cpp" line="206"/>
        <source>quarrix: %1: could not write file: %2</source>
        <translation>quarrix: %1: Datei konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location filename="../../src/app/batchmode.cpp" line="193"/>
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
        <location filename="../../src/model/documentfile.cpp" line="712"/>
        <source>a saved condition is not text</source>
        <translation>eine gespeicherte Bedingung ist kein Text</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="580"/>
        <location filename="../../src/model/documentfile.cpp" line="584"/>
        <source>child references form a cycle</source>
        <translation>Kind-Verweise bilden einen Kreis</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="597"/>
        <source>clones would need more than %1 tree positions</source>
        <translation>Klone bräuchten mehr als %1 Baumpositionen</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="665"/>
        <source>the file could not be read</source>
        <translation>die Datei konnte nicht gelesen werden</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="673"/>
        <location filename="../../src/model/documentfile.cpp" line="679"/>
        <source>not valid JSON at byte %1: %2</source>
        <translation>kein gültiges JSON bei Byte %1: %2</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="685"/>
        <source>&quot;formats&quot; is missing</source>
        <translation>&quot;formats&quot; fehlt</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="689"/>
        <source>&quot;nodes&quot; is missing</source>
        <translation>&quot;nodes&quot; fehlt</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="693"/>
        <source>&quot;properties&quot; is missing</source>
        <translation>&quot;properties&quot; fehlt</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="699"/>
        <source>&quot;topnodes&quot; is missing</source>
        <translation>&quot;topnodes&quot; fehlt</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="703"/>
        <source>&quot;topnodes&quot; is not a list</source>
        <translation>&quot;topnodes&quot; ist keine Liste</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="728"/>
        <source>a node has the unknown type &quot;%1&quot;</source>
        <translation>ein Knoten hat den unbekannten Typ &quot;%1&quot;</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="810"/>
        <source>a top-level id names no node</source>
        <translation>eine Kennung der obersten Ebene benennt keinen Knoten</translation>
    </message>
    <message>
        <location filename="../../src/model/documentfile.cpp" line="819"/>
        <source>&quot;zeroblanks&quot; is not true or false</source>
        <translation>&quot;zeroblanks&quot; ist weder wahr noch falsch</translation>
    </message>
</context>
<context>
    <name>documentopen</name>
    <message>
        <location filename="../../src/app/documentopen.cpp" line="89"/>
        <source>Warning - file corruption!
Skipped bad child references in the following nodes:</source>
        <translation>Warnung - Datei beschädigt!
Fehlerhafte Kind-Verweise in folgenden Knoten wurden übersprungen:</translation>
    </message>
</context>
<context>
    <name>fieldformat</name>
    <message>
        <location filename="../../src/formats/fieldformat.cpp" line="64"/>
        <source>&quot;%1&quot; in a field record is not text</source>
        <translation>&quot;%1&quot; in einem Feld-Eintrag ist kein Text</translation>
    </message>
    <message>
        <location filename="../../src/formats/fieldformat.cpp" line="77"/>
        <source>&quot;%1&quot; in a field record is not true or false</source>
        <translation>&quot;%1&quot; in einem Feld-Eintrag ist weder wahr noch falsch</translation>
    </message>
    <message>
        <location filename="../../src/formats/fieldformat.cpp" line="91"/>
        <source>&quot;%1&quot; in a field record is not a whole number</source>
        <translation>&quot;%1&quot; in einem Feld-Eintrag ist keine ganze Zahl</translation>
    </message>
    <message>
        <location filename="../../src/formats/fieldformat.cpp" line="196"/>
        <source>a field record is not an object</source>
        <translation>ein Feld-Eintrag ist kein Objekt</translation>
    </message>
    <message>
        <location filename="../../src/formats/fieldformat.cpp" line="201"/>
        <source>a field record has no &quot;fieldname&quot;</source>
        <translation>ein Feld-Eintrag hat keinen &quot;fieldname&quot;</translation>
    </message>
    <message>
        <location filename="../../src/formats/fieldformat.cpp" line="246"/>
        <source>DescendantCount</source>
        <translation>Nachkommenzahl</translation>
    </message>
    <message>
        <location filename="../../src/formats/fieldformat.cpp" line="261"/>
        <source>yes/no</source>
        <translation>ja/nein</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberingfield.cpp" line="239"/>
        <source>Number</source>
        <translation>Zahl</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberingfield.cpp" line="240"/>
        <source>Capital Letter</source>
        <translation>Großbuchstabe</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberingfield.cpp" line="241"/>
        <source>Small Letter</source>
        <translation>Kleinbuchstabe</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberingfield.cpp" line="242"/>
        <source>Capital Roman Numeral</source>
        <translation>Große römische Zahl</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberingfield.cpp" line="243"/>
        <source>Small Roman Numeral</source>
        <translation>Kleine römische Zahl</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberingfield.cpp" line="245"/>
        <source>Level Separator</source>
        <translation>Ebenentrenner</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberingfield.cpp" line="246"/>
        <source>Section Separator</source>
        <translation>Abschnittstrenner</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberingfield.cpp" line="248"/>
        <source>&quot;/&quot; Character</source>
        <translation>Zeichen &quot;/&quot;</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberingfield.cpp" line="249"/>
        <source>&quot;.&quot; Character</source>
        <translation>Zeichen &quot;.&quot;</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberingfield.cpp" line="251"/>
        <source>Outline Example</source>
        <translation>Beispiel Gliederung</translation>
    </message>
    <message>
        <location filename="../../src/formats/numberingfield.cpp" line="252"/>
        <source>Section Example</source>
        <translation>Beispiel Abschnitte</translation>
    </message>
    <message>
        <location filename="../../src/formats/regexpfield.cpp" line="51"/>
        <source>Any Character</source>
        <translation>Beliebiges Zeichen</translation>
    </message>
    <message>
        <location filename="../../src/formats/regexpfield.cpp" line="52"/>
        <source>End of Text</source>
        <translation>Textende</translation>
    </message>
    <message>
        <location filename="../../src/formats/regexpfield.cpp" line="54"/>
        <source>0 Or More Repetitions</source>
        <translation>0 oder mehr Wiederholungen</translation>
    </message>
    <message>
        <location filename="../../src/formats/regexpfield.cpp" line="55"/>
        <source>1 Or More Repetitions</source>
        <translation>1 oder mehr Wiederholungen</translation>
    </message>
    <message>
        <location filename="../../src/formats/regexpfield.cpp" line="56"/>
        <source>0 Or 1 Repetitions</source>
        <translation>0 oder 1 Wiederholung</translation>
    </message>
    <message>
        <location filename="../../src/formats/regexpfield.cpp" line="58"/>
        <source>Set of Numbers</source>
        <translation>Ziffernmenge</translation>
    </message>
    <message>
        <location filename="../../src/formats/regexpfield.cpp" line="59"/>
        <source>Lower Case Letters</source>
        <translation>Kleinbuchstaben</translation>
    </message>
    <message>
        <location filename="../../src/formats/regexpfield.cpp" line="60"/>
        <source>Upper Case Letters</source>
        <translation>Großbuchstaben</translation>
    </message>
    <message>
        <location filename="../../src/formats/regexpfield.cpp" line="61"/>
        <source>Not a Number</source>
        <translation>Keine Ziffer</translation>
    </message>
    <message>
        <location filename="../../src/formats/regexpfield.cpp" line="63"/>
        <source>Or</source>
        <translation>Oder</translation>
    </message>
    <message>
        <location filename="../../src/formats/regexpfield.cpp" line="64"/>
        <source>Escape a Special Character</source>
        <translation>Sonderzeichen maskieren</translation>
    </message>
</context>
<context>
    <name>filecontainer</name>
    <message>
        <location filename="../../src/app/filecontainer.cpp" line="34"/>
        <source>the encrypted file is larger than %1 MB</source>
        <translation>die verschlüsselte Datei ist größer als %1 MB</translation>
    </message>
    <message>
        <location filename="../../src/app/filecontainer.cpp" line="65"/>
        <source>wrong password, or the file was altered</source>
        <translation>falsches Passwort, oder die Datei wurde verändert</translation>
    </message>
    <message>
        <location filename="../../src/app/filecontainer.cpp" line="66"/>
        <source>the file is encrypted and no password was given</source>
        <translation>die Datei ist verschlüsselt, und es wurde kein Passwort angegeben</translation>
    </message>
    <message>
        <location filename="../../src/app/filecontainer.cpp" line="113"/>
        <source>the document text is larger than %1 MB</source>
        <translation>der Dokumenttext ist größer als %1 MB</translation>
    </message>
</context>
<context>
    <name>globalref</name>
    <message>
        <location filename="../../src/app/globalref.cpp" line="27"/>
        <source>All Quarrix Files</source>
        <translation>Alle Quarrix-Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="29"/>
        <location filename="../../src/app/globalref.cpp" line="30"/>
        <source>Quarrix Files</source>
        <translation>Quarrix-Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="31"/>
        <source>Quarrix Files - Compressed</source>
        <translation>Quarrix-Dateien - komprimiert</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="33"/>
        <source>Quarrix Files - Encrypted</source>
        <translation>Quarrix-Dateien - verschlüsselt</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="34"/>
        <source>Old Quarrix Files</source>
        <translation>Alte Quarrix-Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="35"/>
        <source>All Files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="36"/>
        <source>HTML Files</source>
        <translation>HTML-Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="37"/>
        <source>Text Files</source>
        <translation>Textdateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="38"/>
        <source>XML Files</source>
        <translation>XML-Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="39"/>
        <source>CSV (Comma Delimited) Files</source>
        <translation>CSV-Dateien (durch Komma getrennt)</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="40"/>
        <source>ODF Text Files</source>
        <translation>ODF-Textdateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="41"/>
        <source>Treepad Files</source>
        <translation>Treepad-Dateien</translation>
    </message>
    <message>
        <location filename="../../src/app/globalref.cpp" line="42"/>
        <source>PDF Files</source>
        <translation>PDF-Dateien</translation>
    </message>
</context>
<context>
    <name>matheval</name>
    <message>
        <location filename="../../src/formats/math/mathequation.cpp" line="410"/>
        <source>Illegal &quot;{}&quot; characters</source>
        <translation>Unzulässige &quot;{}&quot;-Zeichen</translation>
    </message>
    <message>
        <location filename="../../src/formats/math/mathequation.cpp" line="417"/>
        <source>Illegal syntax in equation</source>
        <translation>Unzulässige Syntax in der Gleichung</translation>
    </message>
    <message>
        <location filename="../../src/formats/math/mathequation.cpp" line="419"/>
        <source>Illegal function present: %1</source>
        <translation>Unzulässige Funktion vorhanden: %1</translation>
    </message>
    <message>
        <location filename="../../src/formats/math/mathequation.cpp" line="421"/>
        <source>Illegal object type or operator: %1</source>
        <translation>Unzulässiger Objekttyp oder Operator: %1</translation>
    </message>
    <message>
        <location filename="../../src/formats/math/mathequation.cpp" line="425"/>
        <source>Child references must be combined in a function</source>
        <translation>Kind-Verweise müssen in einer Funktion zusammengefasst werden</translation>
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
    <name>optiondefaults</name>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="54"/>
        <source>Startup Condition</source>
        <translation>Startverhalten</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="55"/>
        <source>Automatically open last file used</source>
        <translation>Zuletzt verwendete Datei automatisch öffnen</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="56"/>
        <source>Show breadcrumb ancestor view</source>
        <translation>Pfadleiste mit Vorfahren anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="57"/>
        <source>Show child pane in right hand views</source>
        <translation>Kindbereich in den rechten Ansichten anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="58"/>
        <source>Show descendants in output view</source>
        <translation>Nachkommen in der Ausgabeansicht anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="60"/>
        <source>Restore tree view states of recent files</source>
        <translation>Baumansicht zuletzt verwendeter Dateien wiederherstellen</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="62"/>
        <source>Remove inaccessible recent file entries</source>
        <translation>Nicht erreichbare zuletzt verwendete Dateien aus der Liste entfernen</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="63"/>
        <source>Restore previous window geometry</source>
        <translation>Vorherige Fenstergröße und -position wiederherstellen</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="64"/>
        <source>Features Available</source>
        <translation>Verfügbare Funktionen</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="65"/>
        <source>Open files in new windows</source>
        <translation>Dateien in neuen Fenstern öffnen</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="66"/>
        <source>Minimize application to system tray</source>
        <translation>Anwendung in den Infobereich minimieren</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="67"/>
        <source>Activate data editors on mouse hover</source>
        <translation>Dateneditoren beim Überfahren mit der Maus aktivieren</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="69"/>
        <source>Limit data editor height to window size</source>
        <translation>Höhe der Dateneditoren auf die Fenstergröße begrenzen</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="70"/>
        <source>Click node to rename</source>
        <translation>Knoten durch Anklicken umbenennen</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="71"/>
        <source>Rename new nodes when created</source>
        <translation>Neue Knoten beim Erstellen umbenennen</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="72"/>
        <source>Tree drag &amp;&amp; drop available</source>
        <translation>Ziehen &amp;&amp; Ablegen im Baum möglich</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="74"/>
        <source>Indent (pretty print) Quarrix JSON files</source>
        <translation>Quarrix-JSON-Dateien eingerückt speichern (Pretty Print)</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="75"/>
        <source>Show icons in the tree view</source>
        <translation>Symbole in der Baumansicht anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="76"/>
        <source>Show math fields in the Data Edit view</source>
        <translation>Rechenfelder in der Dateneditor-Ansicht anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="78"/>
        <source>Show numbering fields in the Data Edit view</source>
        <translation>Nummerierungsfelder in der Dateneditor-Ansicht anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="79"/>
        <source>Undo Memory</source>
        <translation>Rückgängig-Speicher</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="79"/>
        <source>Number of undo levels</source>
        <translation>Anzahl der Rückgängig-Schritte</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="80"/>
        <source>Auto Save</source>
        <translation>Automatisches Speichern</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="81"/>
        <source>Minutes between saves
(set to 0 to disable)</source>
        <translation>Minuten zwischen Speichervorgängen
(0 zum Deaktivieren)</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="82"/>
        <source>Recent Files</source>
        <translation>Zuletzt verwendete Dateien</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="83"/>
        <source>Number of recent files 
in the file menu</source>
        <translation>Anzahl zuletzt verwendeter Dateien 
im Dateimenü</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="84"/>
        <source>Data Editor Formats</source>
        <translation>Formate im Dateneditor</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="86"/>
        <source>Times</source>
        <translation>Uhrzeiten</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="88"/>
        <source>Dates</source>
        <translation>Datumsangaben</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="89"/>
        <source>Monday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="89"/>
        <source>Tuesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="89"/>
        <source>Wednesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="89"/>
        <source>Thursday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="90"/>
        <source>Friday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="90"/>
        <source>Saturday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="90"/>
        <location filename="../../src/settings/optiondefaults.cpp" line="91"/>
        <source>Sunday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="92"/>
        <source>First day
of week</source>
        <translation>Erster Tag
der Woche</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="93"/>
        <source>Appearance</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <location filename="../../src/settings/optiondefaults.cpp" line="94"/>
        <source>Child indent offset
(in font height units) </source>
        <translation>Einrückung der Kindknoten
(in Schrifthöhen) </translation>
    </message>
</context>
<context>
    <name>options</name>
    <message>
        <location filename="../../src/dialogs/optiondialog.cpp" line="138"/>
        <source>User&apos;s home directory (recommended)</source>
        <translation>Persönliches Verzeichnis des Benutzers (empfohlen)</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/optiondialog.cpp" line="140"/>
        <source>Program directory (for portable use)</source>
        <translation>Programmverzeichnis (für portablen Einsatz)</translation>
    </message>
    <message>
        <location filename="../../src/dialogs/optiondialog.cpp" line="144"/>
        <source>Choose configuration file location</source>
        <translation>Speicherort der Konfigurationsdatei wählen</translation>
    </message>
    <message>
        <location filename="../../src/settings/options.cpp" line="632"/>
        <source>no configuration directory</source>
        <translation>kein Konfigurationsverzeichnis</translation>
    </message>
    <message>
        <location filename="../../src/settings/options.cpp" line="633"/>
        <source>could not read or write %1</source>
        <translation>%1 konnte nicht gelesen oder geschrieben werden</translation>
    </message>
</context>
<context>
    <name>quarrixmain</name>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="116"/>
        <source>export the document in format NAME (%1) to the file given by --output and exit, without a window</source>
        <translation>das Dokument ohne Fenster im Format NAME (%1) in die mit --output angegebene Datei exportieren und beenden</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="121"/>
        <source>the file that --export writes</source>
        <translation>die Datei, die --export schreibt</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="123"/>
        <source>--save-as writes a gzip-compressed file</source>
        <translation>--save-as schreibt eine gzip-komprimierte Datei</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="126"/>
        <source>--save-as writes an encrypted file, with the password of --password-file</source>
        <translation>--save-as schreibt eine verschlüsselte Datei, mit dem Passwort aus --password-file</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="129"/>
        <source>read the password of an encrypted input or output from the first line of FILE (&quot;-&quot; reads standard input)</source>
        <translation>das Passwort einer verschlüsselten Ein- oder Ausgabe aus der ersten Zeile von DATEI lesen (&quot;-&quot; liest die Standardeingabe)</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="137"/>
        <source>Quarrix, an outliner and personal database.

Batch conversion: quarrix --save-as OUT [FILE] writes FILE (or a new
document) to OUT without opening a window; exit status 1 on failure.
OUT is plain unless --compress or --encrypt is given.</source>
        <translation>Quarrix, ein Gliederungsprogramm und persönliche Datenbank.

Stapelumwandlung: quarrix --save-as AUS [DATEI] schreibt DATEI (oder ein neues
Dokument) nach AUS, ohne ein Fenster zu öffnen; Rückgabewert 1 bei Fehlern.
AUS ist unverpackt, außer mit --compress oder --encrypt.</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="142"/>
        <source>Text export: quarrix --export NAME --output OUT FILE writes the whole
tree of FILE to OUT in the export format NAME, also without a window.</source>
        <translation>Textexport: quarrix --export NAME --output OUT DATEI schreibt den ganzen
Baum von DATEI im Exportformat NAME nach OUT, ebenfalls ohne Fenster.</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="155"/>
        <source>input filename(s) to load</source>
        <translation>Eingabedatei(en) zum Laden</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="194"/>
        <source>quarrix: --password-file needs a file name or &quot;-&quot;</source>
        <translation>quarrix: --password-file braucht einen Dateinamen oder &quot;-&quot;</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="196"/>
        <source>quarrix: --compress and --encrypt are only used with --save-as</source>
        <translation>quarrix: --compress und --encrypt gelten nur mit --save-as</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="199"/>
        <source>quarrix: --password-file is only used with --save-as or --export</source>
        <translation>quarrix: --password-file gilt nur mit --save-as oder --export</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="202"/>
        <source>quarrix: --encrypt needs --password-file FILE</source>
        <translation>quarrix: --encrypt braucht --password-file DATEI</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="207"/>
        <source>quarrix: --save-as and --export cannot be combined</source>
        <translation>quarrix: --save-as und --export lassen sich nicht kombinieren</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="209"/>
        <source>quarrix: --output is only used with --export</source>
        <translation>quarrix: --output wird nur mit --export verwendet</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="211"/>
        <source>quarrix: --export needs --output OUT</source>
        <translation>quarrix: --export braucht --output OUT</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="213"/>
        <source>quarrix: --export takes exactly one input file</source>
        <translation>quarrix: --export nimmt genau eine Eingabedatei</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="219"/>
        <source>quarrix: --save-as takes at most one input file</source>
        <translation>quarrix: --save-as nimmt höchstens eine Eingabedatei</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="109"/>
        <source>language code for GUI translation</source>
        <translation>Sprachcode für die Übersetzung der Oberfläche</translation>
    </message>
    <message>
        <location filename="../../src/app/quarrixmain.cpp" line="112"/>
        <source>write the document to OUT and exit, without a window</source>
        <translation>das Dokument ohne Fenster nach OUT schreiben und beenden</translation>
    </message>
</context>
<context>
    <name>treeformats</name>
    <message>
        <location filename="../../src/formats/treeformats.cpp" line="22"/>
        <source>DEFAULT</source>
        <translation>STANDARD</translation>
    </message>
    <message>
        <location filename="../../src/formats/treeformats.cpp" line="30"/>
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
    <name>treelocalcontrol</name>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="36"/>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="37"/>
        <source>Save the current file</source>
        <translation>Die aktuelle Datei speichern</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="38"/>
        <source>Save File</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="40"/>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="41"/>
        <source>Save the file with a new name</source>
        <translation>Die Datei unter einem neuen Namen speichern</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="43"/>
        <source>&amp;Export...</source>
        <translation>&amp;Exportieren...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="44"/>
        <source>Export the file in various other formats</source>
        <translation>Die Datei in verschiedene andere Formate exportieren</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="46"/>
        <source>Prop&amp;erties...</source>
        <translation>Eigensc&amp;haften...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="47"/>
        <source>Set file parameters like compression and encryption</source>
        <translation>Dateiparameter wie Komprimierung und Verschlüsselung festlegen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="49"/>
        <source>P&amp;rint Setup...</source>
        <translation>Seite ein&amp;richten...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="50"/>
        <source>Set margins, page size and other printing options</source>
        <translation>Ränder, Seitengröße und weitere Druckoptionen festlegen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="52"/>
        <source>Print Pre&amp;view...</source>
        <translation>Seiten&amp;ansicht...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="53"/>
        <source>Show a preview of printing results</source>
        <translation>Eine Vorschau des Druckergebnisses anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="55"/>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="56"/>
        <source>Print tree output based on current options</source>
        <translation>Die Baumausgabe mit den aktuellen Einstellungen drucken</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="58"/>
        <source>Print &amp;to PDF...</source>
        <translation>Als &amp;PDF drucken...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="59"/>
        <source>Export to PDF with current printing options</source>
        <translation>Mit den aktuellen Druckeinstellungen als PDF exportieren</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="64"/>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="65"/>
        <source>Undo the previous action</source>
        <translation>Die letzte Aktion rückgängig machen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="67"/>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="68"/>
        <source>Redo the previous undo</source>
        <translation>Die zuletzt rückgängig gemachte Aktion wiederholen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="70"/>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="71"/>
        <source>Cut the branch or text to the clipboard</source>
        <translation>Den Zweig oder Text in die Zwischenablage ausschneiden</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="73"/>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="74"/>
        <source>Copy the branch or text to the clipboard</source>
        <translation>Den Zweig oder Text in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="76"/>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="77"/>
        <source>Paste nodes or text from the clipboard</source>
        <translation>Knoten oder Text aus der Zwischenablage einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="79"/>
        <source>Pa&amp;ste Plain Text</source>
        <translation>&amp;Unformatiert einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="80"/>
        <source>Paste non-formatted text from the clipboard</source>
        <translation>Unformatierten Text aus der Zwischenablage einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="82"/>
        <source>Paste C&amp;hild</source>
        <translation>Kin&amp;dknoten einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="83"/>
        <source>Paste a child node from the clipboard</source>
        <translation>Einen Kindknoten aus der Zwischenablage einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="85"/>
        <source>Paste Sibling &amp;Before</source>
        <translation>Geschwisterknoten da&amp;vor einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="86"/>
        <source>Paste a sibling before selection</source>
        <translation>Einen Geschwisterknoten vor der Auswahl einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="88"/>
        <source>Paste Sibling &amp;After</source>
        <translation>Geschwisterknoten dana&amp;ch einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="89"/>
        <source>Paste a sibling after selection</source>
        <translation>Einen Geschwisterknoten nach der Auswahl einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="91"/>
        <source>Paste Cl&amp;oned Child</source>
        <translation>Geklon&amp;ten Kindknoten einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="92"/>
        <source>Paste a child clone from the clipboard</source>
        <translation>Einen Klon als Kindknoten aus der Zwischenablage einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="94"/>
        <source>Paste Clo&amp;ned Sibling Before</source>
        <translation>Geklonten Geschwisterknoten dav&amp;or einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="95"/>
        <source>Paste a sibling clone before selection</source>
        <translation>Einen Klon als Geschwisterknoten vor der Auswahl einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="97"/>
        <source>Paste Clone&amp;d Sibling After</source>
        <translation>Geklonten Geschwisterknoten danac&amp;h einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="98"/>
        <source>Paste a sibling clone after selection</source>
        <translation>Einen Klon als Geschwisterknoten nach der Auswahl einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="100"/>
        <source>&amp;Rename</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="101"/>
        <source>Rename the current tree entry title</source>
        <translation>Den Titel des aktuellen Baumeintrags umbenennen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="103"/>
        <source>Add &amp;Child</source>
        <translation>&amp;Kindknoten hinzufügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="104"/>
        <source>Add new child to selected parent</source>
        <translation>Dem ausgewählten Elternknoten einen neuen Kindknoten hinzufügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="106"/>
        <source>Insert Sibling &amp;Before</source>
        <translation>Geschwisterknoten &amp;davor einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="107"/>
        <source>Insert new sibling before selection</source>
        <translation>Einen neuen Geschwisterknoten vor der Auswahl einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="109"/>
        <source>Insert Sibling &amp;After</source>
        <translation>Geschwisterknoten d&amp;anach einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="110"/>
        <source>Insert new sibling after selection</source>
        <translation>Einen neuen Geschwisterknoten nach der Auswahl einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="112"/>
        <source>&amp;Delete Node</source>
        <translation>Knoten &amp;löschen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="113"/>
        <source>Delete the selected nodes</source>
        <translation>Die ausgewählten Knoten löschen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="115"/>
        <source>&amp;Indent Node</source>
        <translation>Knoten &amp;einrücken</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="116"/>
        <source>Indent the selected nodes</source>
        <translation>Die ausgewählten Knoten einrücken</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="118"/>
        <source>&amp;Unindent Node</source>
        <translation>Knoten aus&amp;rücken</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="119"/>
        <source>Unindent the selected nodes</source>
        <translation>Die ausgewählten Knoten ausrücken</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="121"/>
        <source>&amp;Move Up</source>
        <translation>Nach &amp;oben verschieben</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="122"/>
        <source>Move the selected nodes up</source>
        <translation>Die ausgewählten Knoten nach oben verschieben</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="124"/>
        <source>M&amp;ove Down</source>
        <translation>Nach un&amp;ten verschieben</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="125"/>
        <source>Move the selected nodes down</source>
        <translation>Die ausgewählten Knoten nach unten verschieben</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="127"/>
        <source>Move &amp;First</source>
        <translation>An den An&amp;fang verschieben</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="128"/>
        <source>Move the selected nodes to be the first children</source>
        <translation>Die ausgewählten Knoten an den Anfang der Kindknoten verschieben</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="130"/>
        <source>Move &amp;Last</source>
        <translation>Ans E&amp;nde verschieben</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="131"/>
        <source>Move the selected nodes to be the last children</source>
        <translation>Die ausgewählten Knoten an das Ende der Kindknoten verschieben</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="133"/>
        <source>Set Node Type</source>
        <translation>Knotentyp festlegen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="134"/>
        <source>Set the node type for selected nodes</source>
        <translation>Den Knotentyp der ausgewählten Knoten festlegen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="135"/>
        <source>&amp;Set Node Type</source>
        <translation>Knoten&amp;typ festlegen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="139"/>
        <source>Copy Types from &amp;File...</source>
        <translation>Typen aus &amp;Datei kopieren...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="140"/>
        <source>Copy the configuration from another Quarrix file</source>
        <translation>Die Konfiguration aus einer anderen Quarrix-Datei kopieren</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="151"/>
        <source>&amp;Regenerate References</source>
        <translation>&amp;Verweise neu erzeugen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="152"/>
        <source>Force update of all conditional types &amp; math fields</source>
        <translation>Aktualisierung aller bedingten Typen &amp; Rechenfelder erzwingen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="154"/>
        <source>Clone All &amp;Matched Nodes</source>
        <translation>Alle &amp;passenden Knoten klonen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="155"/>
        <source>Convert all matching nodes into clones</source>
        <translation>Alle passenden Knoten in Klone umwandeln</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="157"/>
        <source>&amp;Detach Clones</source>
        <translation>Klone &amp;lösen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="158"/>
        <source>Detach all cloned nodes in current branches</source>
        <translation>Alle geklonten Knoten in den aktuellen Zweigen lösen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="160"/>
        <source>Flatten &amp;by Category</source>
        <translation>Nach Kategorie ab&amp;flachen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="161"/>
        <source>Collapse descendants by merging fields</source>
        <translation>Nachkommen durch Zusammenführen der Felder zusammenfassen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="163"/>
        <source>Add Category &amp;Level...</source>
        <translation>Kategorie&amp;ebene hinzufügen...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="164"/>
        <source>Insert category nodes above children</source>
        <translation>Kategorieknoten oberhalb der Kindknoten einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="166"/>
        <source>S&amp;wap Category Levels</source>
        <translation>Kategorieebenen t&amp;auschen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="167"/>
        <source>Swap child and grandchild category nodes</source>
        <translation>Kategorieknoten von Kind- und Enkelebene vertauschen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="184"/>
        <source>&amp;Spell Check...</source>
        <translation>&amp;Rechtschreibprüfung...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="185"/>
        <source>Spell check the tree&apos;s text data</source>
        <translation>Die Textdaten des Baums auf Rechtschreibung prüfen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="202"/>
        <source>&amp;Bold Font</source>
        <translation>&amp;Fett</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="203"/>
        <source>Set the current or selected font to bold</source>
        <translation>Die aktuelle oder ausgewählte Schrift fett setzen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="205"/>
        <source>&amp;Italic Font</source>
        <translation>&amp;Kursiv</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="206"/>
        <source>Set the current or selected font to italic</source>
        <translation>Die aktuelle oder ausgewählte Schrift kursiv setzen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="208"/>
        <source>U&amp;nderline Font</source>
        <translation>&amp;Unterstrichen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="209"/>
        <source>Set the current or selected font to underline</source>
        <translation>Die aktuelle oder ausgewählte Schrift unterstreichen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="211"/>
        <source>Set Font Size</source>
        <translation>Schriftgröße festlegen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="212"/>
        <source>Set size of the current or selected text</source>
        <translation>Die Größe des aktuellen oder ausgewählten Textes festlegen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="214"/>
        <source>&amp;Font Size</source>
        <translation>&amp;Schriftgröße</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="215"/>
        <source>Font C&amp;olor...</source>
        <translation>Schriftfa&amp;rbe...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="216"/>
        <source>Set the color of the current or selected text</source>
        <translation>Die Farbe des aktuellen oder ausgewählten Textes festlegen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="218"/>
        <source>&amp;External Link...</source>
        <translation>&amp;Externer Link...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="219"/>
        <source>Add or modify an extrnal web link</source>
        <translation>Einen externen Weblink hinzufügen oder ändern</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="221"/>
        <source>Internal &amp;Link...</source>
        <translation>&amp;Interner Link...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="222"/>
        <source>Add or modify an internal node link</source>
        <translation>Einen internen Knotenlink hinzufügen oder ändern</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="224"/>
        <source>Insert &amp;Date</source>
        <translation>&amp;Datum einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="225"/>
        <source>Insert current date as text</source>
        <translation>Das aktuelle Datum als Text einfügen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="230"/>
        <source>Clear For&amp;matting</source>
        <translation>For&amp;matierung entfernen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="231"/>
        <source>Clear current or selected text formatting</source>
        <translation>Die Formatierung des aktuellen oder ausgewählten Textes entfernen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="263"/>
        <source>&amp;New Window</source>
        <translation>&amp;Neues Fenster</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="264"/>
        <source>Open a new window for the same file</source>
        <translation>Ein neues Fenster für dieselbe Datei öffnen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="287"/>
        <source>Small</source>
        <translation>Klein</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="288"/>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="289"/>
        <source>Large</source>
        <translation>Groß</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="290"/>
        <source>Larger</source>
        <translation>Größer</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="291"/>
        <source>Largest</source>
        <translation>Am größten</translation>
    </message>
</context>
<context>
    <name>treemaincontrol</name>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="24"/>
        <source>&amp;New...</source>
        <translation>&amp;Neu...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="25"/>
        <source>Start a new file</source>
        <translation>Eine neue Datei beginnen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="26"/>
        <source>New File</source>
        <translation>Neue Datei</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="27"/>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="28"/>
        <source>Open a file from disk</source>
        <translation>Eine Datei vom Datenträger öffnen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="29"/>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="30"/>
        <source>Open Sa&amp;mple...</source>
        <translation>Beispie&amp;l öffnen...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="31"/>
        <source>Open a sample file</source>
        <translation>Eine Beispieldatei öffnen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="32"/>
        <source>Open Sample</source>
        <translation>Beispiel öffnen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="33"/>
        <source>&amp;Import...</source>
        <translation>&amp;Importieren...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="34"/>
        <source>Open a non-Quarrix file</source>
        <translation>Eine Datei in einem anderen Format als Quarrix öffnen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="61"/>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="62"/>
        <source>Exit the application</source>
        <translation>Die Anwendung beenden</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="136"/>
        <source>&amp;Configure Data Types...</source>
        <translation>Datentypen &amp;konfigurieren...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="137"/>
        <source>Modify data types, fields &amp; output lines</source>
        <translation>Datentypen, Felder &amp; Ausgabezeilen ändern</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="142"/>
        <source>Show C&amp;onfiguration Structure...</source>
        <translation>Konfigurations&amp;struktur anzeigen...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="143"/>
        <source>Show read-only visualization of type structure</source>
        <translation>Schreibgeschützte Darstellung der Typstruktur anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="145"/>
        <source>Sor&amp;t Nodes...</source>
        <translation>Knoten s&amp;ortieren...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="146"/>
        <source>Define node sort operations</source>
        <translation>Sortiervorgänge für Knoten festlegen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="148"/>
        <source>Update &amp;Numbering...</source>
        <translation>&amp;Nummerierung aktualisieren...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="149"/>
        <source>Update node numbering fields</source>
        <translation>Nummerierungsfelder der Knoten aktualisieren</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="169"/>
        <source>&amp;Find Text...</source>
        <translation>Text &amp;suchen...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="170"/>
        <source>Find text in node titles &amp; data</source>
        <translation>Text in Knotentiteln &amp; Daten suchen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="172"/>
        <source>&amp;Conditional Find...</source>
        <translation>Be&amp;dingte Suche...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="173"/>
        <source>Use field conditions to find nodes</source>
        <translation>Knoten anhand von Feldbedingungen suchen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="175"/>
        <source>Find and &amp;Replace...</source>
        <translation>Suchen und &amp;Ersetzen...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="176"/>
        <source>Replace text strings in node data</source>
        <translation>Zeichenketten in Knotendaten ersetzen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="178"/>
        <source>&amp;Text Filter...</source>
        <translation>&amp;Textfilter...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="179"/>
        <source>Filter nodes to only show text matches</source>
        <translation>Knoten filtern, sodass nur Textübereinstimmungen angezeigt werden</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="181"/>
        <source>C&amp;onditional Filter...</source>
        <translation>Bedingter &amp;Filter...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="182"/>
        <source>Use field conditions to filter nodes</source>
        <translation>Knoten anhand von Feldbedingungen filtern</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="187"/>
        <source>&amp;General Options...</source>
        <translation>&amp;Allgemeine Einstellungen...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="188"/>
        <source>Set user preferences for all files</source>
        <translation>Benutzereinstellungen für alle Dateien festlegen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="190"/>
        <source>Set &amp;Keyboard Shortcuts...</source>
        <translation>Tasten&amp;kürzel festlegen...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="191"/>
        <source>Customize keyboard commands</source>
        <translation>Tastaturbefehle anpassen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="193"/>
        <source>C&amp;ustomize Toolbars...</source>
        <translation>&amp;Werkzeugleisten anpassen...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="194"/>
        <source>Customize toolbar buttons</source>
        <translation>Schaltflächen der Werkzeugleisten anpassen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="196"/>
        <source>Customize Fo&amp;nts...</source>
        <translation>Sc&amp;hriftarten anpassen...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="197"/>
        <source>Customize fonts in various views</source>
        <translation>Schriftarten in verschiedenen Ansichten anpassen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="199"/>
        <source>Custo&amp;mize Colors...</source>
        <translation>Far&amp;ben anpassen...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="200"/>
        <source>Customize GUI colors and themes</source>
        <translation>Farben und Designs der Oberfläche anpassen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="227"/>
        <source>&amp;Select All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="228"/>
        <source>Select all text in an editor</source>
        <translation>Den gesamten Text in einem Editor auswählen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="269"/>
        <source>&amp;Basic Usage...</source>
        <translation>&amp;Grundlegende Bedienung...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="270"/>
        <source>Display basic usage instructions</source>
        <translation>Grundlegende Bedienungshinweise anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="272"/>
        <source>&amp;Full Documentation...</source>
        <translation>&amp;Vollständige Dokumentation...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="273"/>
        <source>Open a Quarrix file with full documentation</source>
        <translation>Eine Quarrix-Datei mit der vollständigen Dokumentation öffnen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="275"/>
        <source>&amp;About Quarrix...</source>
        <translation>Ü&amp;ber Quarrix...</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="276"/>
        <source>Display version info about this program</source>
        <translation>Versionsinformationen zu diesem Programm anzeigen</translation>
    </message>
</context>
<context>
    <name>treenode</name>
    <message>
        <location filename="../../src/model/treeediting.cpp" line="40"/>
        <source>New</source>
        <translation>Neu</translation>
    </message>
</context>
<context>
    <name>treestructure</name>
    <message>
        <location filename="../../src/model/treestructure.cpp" line="25"/>
        <source>Main</source>
        <translation>Haupt</translation>
    </message>
</context>
<context>
    <name>treewindow</name>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="233"/>
        <source>&amp;Expand Full Branch</source>
        <translation>Ganzen Zweig &amp;aufklappen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="234"/>
        <source>Expand all children of the selected nodes</source>
        <translation>Alle Kindknoten der ausgewählten Knoten aufklappen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="236"/>
        <source>&amp;Collapse Full Branch</source>
        <translation>Ganzen Zweig &amp;zuklappen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="237"/>
        <source>Collapse all children of the selected nodes</source>
        <translation>Alle Kindknoten der ausgewählten Knoten zuklappen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="239"/>
        <source>&amp;Previous Selection</source>
        <translation>&amp;Vorherige Auswahl</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="240"/>
        <source>Return to the previous tree selection</source>
        <translation>Zur vorherigen Auswahl im Baum zurückkehren</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="242"/>
        <source>&amp;Next Selection</source>
        <translation>&amp;Nächste Auswahl</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="243"/>
        <source>Go to the next tree selection in history</source>
        <translation>Zur nächsten Auswahl im Baumverlauf wechseln</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="245"/>
        <source>Show Data &amp;Output</source>
        <translation>&amp;Datenausgabe anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="246"/>
        <source>Show data output in right view</source>
        <translation>Die Datenausgabe in der rechten Ansicht anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="248"/>
        <source>Show Data &amp;Editor</source>
        <translation>Daten&amp;editor anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="249"/>
        <source>Show data editor in right view</source>
        <translation>Den Dateneditor in der rechten Ansicht anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="251"/>
        <source>Show &amp;Title List</source>
        <translation>&amp;Titelliste anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="252"/>
        <source>Show title list in right view</source>
        <translation>Die Titelliste in der rechten Ansicht anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="254"/>
        <source>Show &amp;Breadcrumb View</source>
        <translation>&amp;Pfadleiste anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="255"/>
        <source>Toggle showing breadcrumb ancestor view</source>
        <translation>Pfadleiste mit Vorfahren ein- oder ausblenden</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="257"/>
        <source>&amp;Show Child Pane</source>
        <translation>&amp;Kindbereich anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="258"/>
        <source>Toggle showing right-hand child views</source>
        <translation>Kindbereich in den rechten Ansichten ein- oder ausblenden</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="260"/>
        <source>Show Output &amp;Descendants</source>
        <translation>Nachko&amp;mmen in der Ausgabe anzeigen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="261"/>
        <source>Toggle showing output view indented descendants</source>
        <translation>Eingerückte Nachkommen in der Ausgabeansicht ein- oder ausblenden</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="266"/>
        <source>&amp;Close Window</source>
        <translation>Fenster &amp;schließen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="267"/>
        <source>Close this window</source>
        <translation>Dieses Fenster schließen</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="278"/>
        <source>Start Incremental Search</source>
        <translation>Inkrementelle Suche starten</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="280"/>
        <source>Next Incremental Search</source>
        <translation>Inkrementelle Suche: nächster Treffer</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="282"/>
        <source>Previous Incremental Search</source>
        <translation>Inkrementelle Suche: vorheriger Treffer</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="313"/>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="317"/>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="321"/>
        <source>&amp;Node</source>
        <translation>&amp;Knoten</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="325"/>
        <source>&amp;Data</source>
        <translation>Da&amp;ten</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="330"/>
        <source>&amp;Tools</source>
        <translation>&amp;Werkzeuge</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="334"/>
        <source>Fo&amp;rmat</source>
        <translation>F&amp;ormat</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="338"/>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="342"/>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <location filename="../../src/settings/commandset.cpp" line="344"/>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
</context>
</TS>
