<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Corvane</name>
    <message>
        <source>About Corvane</source>
        <translation>Über Corvane</translation>
    </message>
    <message>
        <source>Copyright © Quintelle, Inc.  All rights reserved.</source>
        <translation>Copyright © Quintelle, Inc.  Alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>Corvane and Purgewell are trademarks of Quintelle, Inc.</source>
        <translation>Corvane und Purgewell sind Marken der Quintelle, Inc.</translation>
    </message>
    <message>
        <source>Warning: this computer program is protected by copyright law and international treaties.  Unauthorized reproduction or distribution of this program, or any portion of it, may result in severe civil and criminal penalties, and will be prosecuted to the maximum extent possible under the law.</source>
        <translation>Warnung: Dieses Computerprogramm ist durch Urheberrecht und internationale Verträge geschützt.  Unerlaubte Vervielfältigung oder Verbreitung dieses Programms oder eines Teils davon kann schwere zivil- und strafrechtliche Folgen haben und wird im größtmöglichen gesetzlichen Umfang verfolgt.</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Version 1.0</source>
        <translation>Version 1.0</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>%1 is not a valid HTML Help file.</source>
        <translation>%1 ist keine gültige HTML-Hilfedatei.</translation>
    </message>
    <message>
        <source>The file %1 does not exist.
Please install the Corvane help files again.</source>
        <translation>Die Datei %1 ist nicht vorhanden.
Bitte installieren Sie die Hilfedateien von Corvane erneut.</translation>
    </message>
    <message>
        <source>Unable to find the Corvane Help file.  Please reinstall Corvane to replace the Help system.</source>
        <translation>Die Hilfedatei von Corvane wurde nicht gefunden.  Bitte installieren Sie Corvane erneut, um die Hilfe wiederherzustellen.</translation>
    </message>
    <message>
        <source>Corvane Help</source>
        <translation>Corvane-Hilfe</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search the help</source>
        <translation>Die Hilfe durchsuchen</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>Pages found</source>
        <translation>Gefundene Seiten</translation>
    </message>
    <message>
        <source>Help page</source>
        <translation>Hilfeseite</translation>
    </message>
    <message>
        <source>Help tools</source>
        <translation>Hilfe-Werkzeuge</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vor</translation>
    </message>
    <message>
        <source>No page holds these words.</source>
        <translation>Keine Seite enthält diese Wörter.</translation>
    </message>
    <message>
        <source>*.* means all files found in the folder</source>
        <translation>*.* bedeutet alle Dateien im Ordner</translation>
    </message>
    <message>
        <source>Process any found sub folders beneath chosen folder</source>
        <translation>Auch alle Unterordner des gewählten Ordners bearbeiten</translation>
    </message>
    <message>
        <source>Improper Format</source>
        <translation>Ungültiges Format</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>This option allows you to add a folder to be wiped.  Caution should be used when defining an entire folder to be wiped.  Select the Help button for full information on adding a folder.</source>
        <translation>Hier fügen Sie einen Ordner hinzu, der gelöscht werden soll.  Gehen Sie vorsichtig vor, wenn Sie einen ganzen Ordner zum Löschen bestimmen.  Ausführliche Informationen zum Hinzufügen eines Ordners finden Sie über die Schaltfläche Hilfe.</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>File Mask:</source>
        <translation>Dateimaske:</translation>
    </message>
    <message>
        <source>File Mask</source>
        <translation>Dateimaske</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Allowed Action</source>
        <translation>Zulässige Aktion</translation>
    </message>
    <message>
        <source>Main Root Drive Selected</source>
        <translation>Wurzel eines Laufwerks gewählt</translation>
    </message>
    <message>
        <source>Edit Folder Settings</source>
        <translation>Ordnereinstellungen bearbeiten</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Ordner:</translation>
    </message>
    <message>
        <source>It does not appear that the formatting of your file mask is correct.  File masks need to be defined properly to ensure only the files you want wiped will indeed be wiped.&#x0d;
&#x0d;
An example of a proper file mask would be *.doc (this would include all .doc files contained within the chosen folder).</source>
        <translation>Die Dateimaske scheint nicht richtig formatiert zu sein.  Dateimasken müssen korrekt angegeben werden, damit nur die Dateien gelöscht werden, die Sie löschen möchten.&#x0d;
&#x0d;
Ein Beispiel für eine korrekte Dateimaske ist *.doc (damit werden alle .doc-Dateien im gewählten Ordner erfasst).</translation>
    </message>
    <message>
        <source>You have selected a main root drive and defined the file mask to include ALL files.  This action cannot be performed by Corvane.  The program cannot wipe an entire drives contents.</source>
        <translation>Sie haben die Wurzel eines Laufwerks gewählt und die Dateimaske so angegeben, dass sie ALLE Dateien erfasst.  Diese Aktion kann Corvane nicht ausführen.  Das Programm kann nicht den gesamten Inhalt eines Laufwerks löschen.</translation>
    </message>
    <message>
        <source>Your folder is a main root drive and you have defined the file mask to include ALL files.  This action cannot be performed by Corvane.  The program cannot wipe an entire drives contents.</source>
        <translation>Ihr Ordner ist die Wurzel eines Laufwerks, und die Dateimaske erfasst ALLE Dateien.  Diese Aktion kann Corvane nicht ausführen.  Das Programm kann nicht den gesamten Inhalt eines Laufwerks löschen.</translation>
    </message>
    <message>
        <source>You have selected a main root drive.  It is highly suggested that you do not define a main root drive as a selected folder.&#x0d;
&#x0d;
Wiping files over a main root drive is an action that can cause serious problems with your computer if you are not fully aware of the file types your are wiping.  Continue with this selection?</source>
        <translation>Sie haben die Wurzel eines Laufwerks gewählt.  Es wird dringend empfohlen, keine Laufwerkswurzel als Ordner anzugeben.&#x0d;
&#x0d;
Das Löschen von Dateien auf einer ganzen Laufwerkswurzel kann ernste Probleme mit Ihrem Computer verursachen, wenn Sie nicht genau wissen, welche Dateitypen Sie löschen.  Mit dieser Auswahl fortfahren?</translation>
    </message>
    <message>
        <source>New Job</source>
        <translation>Neuer Auftrag</translation>
    </message>
    <message>
        <source>New Job Started</source>
        <translation>Neuer Auftrag begonnen</translation>
    </message>
    <message>
        <source>A new Corvane Job has been started for you.  Use the Add Files button to add individual files to be wiped.  Use the Add Folder button to add an entire folder of files or to add only defined file types from a selected folder.</source>
        <translation>Ein neuer Corvane-Auftrag wurde für Sie begonnen.  Mit der Schaltfläche Dateien hinzufügen fügen Sie einzelne Dateien zum Löschen hinzu.  Mit der Schaltfläche Ordner hinzufügen fügen Sie einen ganzen Ordner hinzu oder nur bestimmte Dateitypen aus einem gewählten Ordner.</translation>
    </message>
    <message>
        <source>After you have added items to be wiped, you can save this Job for later use if you wish, by using the Save Job option.</source>
        <translation>Nachdem Sie Einträge zum Löschen hinzugefügt haben, können Sie diesen Auftrag mit Auftrag speichern für später sichern.</translation>
    </message>
    <message>
        <source>Do Not Show Again</source>
        <translation>Nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>Open Job</source>
        <translation>Auftrag öffnen</translation>
    </message>
    <message>
        <source>This option allows you to open any previously saved Wiping Jobs.  Select the Job you wish to open and click OK, or simply double click a listed Job to open it.</source>
        <translation>Hier öffnen Sie einen früher gespeicherten Löschauftrag.  Wählen Sie den Auftrag und klicken Sie auf OK, oder doppelklicken Sie einfach auf einen Auftrag in der Liste.</translation>
    </message>
    <message>
        <source>Saved jobs</source>
        <translation>Gespeicherte Aufträge</translation>
    </message>
    <message>
        <source>Job Name</source>
        <translation>Auftragsname</translation>
    </message>
    <message>
        <source>Last Wiping</source>
        <translation>Zuletzt gelöscht</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Wiping job</source>
        <translation>Löschauftrag</translation>
    </message>
    <message>
        <source>Add Files</source>
        <translation>Dateien hinzufügen</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Remove %1 from your listing?</source>
        <translation>%1 aus der Liste entfernen?</translation>
    </message>
    <message>
        <source>Remove the %1 selected items from your listing?</source>
        <translation>Die %1 ausgewählten Einträge aus der Liste entfernen?</translation>
    </message>
    <message>
        <source>Remove Item</source>
        <translation>Eintrag entfernen</translation>
    </message>
    <message>
        <source>Delete Job</source>
        <translation>Auftrag löschen</translation>
    </message>
    <message>
        <source>Are you sure you wish to delete the currently open Job?</source>
        <translation>Möchten Sie den geöffneten Auftrag wirklich löschen?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Name &amp; Location</source>
        <translation>Name und Ort</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Folder Mask</source>
        <translation>Ordnermaske</translation>
    </message>
    <message>
        <source>Sub Folders</source>
        <translation>Unterordner</translation>
    </message>
    <message>
        <source>%1 - Corvane</source>
        <translation>%1 – Corvane</translation>
    </message>
    <message>
        <source>Job: %1</source>
        <translation>Auftrag: %1</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save the current Wiping Job?</source>
        <translation>Den aktuellen Löschauftrag speichern?</translation>
    </message>
    <message>
        <source>An error was encountered trying to open the existing Corvane Job.</source>
        <translation>Beim Öffnen des Corvane-Auftrags ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>An error was encountered trying to save the current wiping job.  Ensure that Corvane was installed with the proper permissions to create a Jobs sub folder under the main folder and can write files within the folder.</source>
        <translation>Beim Speichern des Löschauftrags ist ein Fehler aufgetreten.  Stellen Sie sicher, dass Corvane im Programmordner einen Unterordner Jobs anlegen und darin Dateien schreiben darf.</translation>
    </message>
    <message>
        <source>The path cannot be added to the wiping job because its name contains a double quote or a line break.</source>
        <translation>Der Pfad kann dem Löschauftrag nicht hinzugefügt werden, weil sein Name ein doppeltes Anführungszeichen oder einen Zeilenumbruch enthält.</translation>
    </message>
    <message>
        <source>0 Items</source>
        <translation>0 Einträge</translation>
    </message>
    <message>
        <source>1 Item</source>
        <translation>1 Eintrag</translation>
    </message>
    <message>
        <source>%1 Items</source>
        <translation>%1 Einträge</translation>
    </message>
    <message>
        <source>Save Job</source>
        <translation>Auftrag speichern</translation>
    </message>
    <message>
        <source>Enter a Name for your Wiping Job:</source>
        <translation>Name für den Löschauftrag:</translation>
    </message>
    <message>
        <source>Overwrite Job</source>
        <translation>Auftrag überschreiben</translation>
    </message>
    <message>
        <source>One or more of the characters included in the job name are not allowed and are illegal characters for file names.&#x0d;
&#x0d;
Please name the job using only numbers or letters.</source>
        <translation>Ein oder mehrere Zeichen im Auftragsnamen sind in Dateinamen nicht erlaubt.&#x0d;
&#x0d;
Bitte verwenden Sie für den Namen nur Ziffern und Buchstaben.</translation>
    </message>
    <message>
        <source>A Corvane Job already exists by that name.  Do you wish to overwrite the existing Corvane Job?</source>
        <translation>Ein Corvane-Auftrag mit diesem Namen ist bereits vorhanden.  Möchten Sie den vorhandenen Auftrag überschreiben?</translation>
    </message>
    <message>
        <source>Drop files here to wipe them</source>
        <translation>Dateien zum Löschen hier ablegen</translation>
    </message>
    <message>
        <source>QuickWipe Errors</source>
        <translation>QuickWipe-Fehler</translation>
    </message>
    <message>
        <source>Errors</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>QuickWipe Bin</source>
        <translation>QuickWipe-Ablage</translation>
    </message>
    <message>
        <source>Drop area</source>
        <translation>Ablagefläche</translation>
    </message>
    <message>
        <source>&amp;Close Bin</source>
        <translation>Ablage &amp;schließen</translation>
    </message>
    <message>
        <source>Close Bin</source>
        <translation>Ablage schließen</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>The QuickWipe Bin allows you to drag and drop files from your file manager and have them wiped automatically for you.  This option should only be used by advanced users, as any file dropped in this Bin will be permanently wiped and cannot be recovered.</source>
        <translation>In die QuickWipe-Ablage ziehen Sie Dateien aus Ihrer Dateiverwaltung, und sie werden automatisch gelöscht.  Diese Möglichkeit ist nur für erfahrene Benutzer gedacht: Jede hier abgelegte Datei wird endgültig gelöscht und kann nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>Last Operation: Success</source>
        <translation>Letzter Vorgang: Erfolgreich</translation>
    </message>
    <message>
        <source>Last Operation: Errors</source>
        <translation>Letzter Vorgang: Fehler</translation>
    </message>
    <message>
        <source> - a folder: the QuickWipe Bin wipes files only, so it was left alone</source>
        <translation> - ein Ordner: Die QuickWipe-Ablage löscht nur Dateien, der Ordner blieb unverändert</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Vorgang</translation>
    </message>
    <message>
        <source>An operation is currently being performed.  The QuickWipe Bin cannot be closed.</source>
        <translation>Ein Vorgang läuft gerade.  Die QuickWipe-Ablage kann nicht geschlossen werden.</translation>
    </message>
    <message>
        <source>The wipe as administrator stopped unexpectedly.</source>
        <translation>Das Löschen als Administrator wurde unerwartet beendet.</translation>
    </message>
    <message>
        <source>Corvane was not allowed to wipe the free space as administrator.</source>
        <translation>Corvane durfte den freien Speicher nicht als Administrator löschen.</translation>
    </message>
    <message>
        <source>The wipe as administrator ended without saying how it went.</source>
        <translation>Das Löschen als Administrator endete ohne Angabe des Ergebnisses.</translation>
    </message>
    <message>
        <source>The wipe as administrator failed (exit status %1).</source>
        <translation>Das Löschen als Administrator ist fehlgeschlagen (Rückgabewert %1).</translation>
    </message>
    <message>
        <source>Nothing is running that could ask for the administrator&apos;s password (a polkit authentication agent). Desktops start one with the session, such as polkit-gnome, polkit-kde-agent or lxpolkit; start one and try again.</source>
        <translation>Es läuft nichts, das nach dem Passwort des Administrators fragen könnte (ein polkit-Authentifizierungsagent). Arbeitsumgebungen starten einen mit der Sitzung, etwa polkit-gnome, polkit-kde-agent oder lxpolkit; starten Sie einen und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The drive&apos;s name cannot be handed to another program exactly, so it was not wiped as administrator.</source>
        <translation>Der Name des Laufwerks kann nicht unverändert an ein anderes Programm übergeben werden, daher wurde es nicht als Administrator gelöscht.</translation>
    </message>
    <message>
        <source>Wipe Drive Free Space</source>
        <translation>Freien Speicher eines Laufwerks löschen</translation>
    </message>
    <message>
        <source>Choose the options for wiping the free space on a selected hard drive.  Note that large drives and a high wipe security level can take some time.</source>
        <translation>Wählen Sie die Optionen für das Löschen des freien Speichers auf einem Laufwerk.  Große Laufwerke und eine hohe Sicherheitsstufe können einige Zeit dauern.</translation>
    </message>
    <message>
        <source>Drive:</source>
        <translation>Laufwerk:</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <source>Wiping free space needs a folder on this drive where you may create files.</source>
        <translation>Zum Löschen des freien Speichers ist ein Ordner auf diesem Laufwerk nötig, in dem Sie Dateien anlegen dürfen.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Security Level:</source>
        <translation>Sicherheitsstufe:</translation>
    </message>
    <message>
        <source>Level 3 Wiping (9 data writes per byte) - Strong Security</source>
        <translation>Stufe 3 (9 Schreibvorgänge je Byte) - hohe Sicherheit</translation>
    </message>
    <message>
        <source>Level 5 Wiping (15 data writes per byte)- Stronger Security</source>
        <translation>Stufe 5 (15 Schreibvorgänge je Byte) - höhere Sicherheit</translation>
    </message>
    <message>
        <source>Level 7 Wiping (21 data writes per byte) - Strongest Security</source>
        <translation>Stufe 7 (21 Schreibvorgänge je Byte) - höchste Sicherheit</translation>
    </message>
    <message>
        <source>It is strongly suggested that you do not perform other actions on the selected drive while a wipe procedure is in progress.</source>
        <translation>Es wird dringend empfohlen, während des Löschens nicht anderweitig mit dem gewählten Laufwerk zu arbeiten.</translation>
    </message>
    <message>
        <source>&amp;Run as administrator</source>
        <translation>Als &amp;Administrator ausführen</translation>
    </message>
    <message>
        <source>Run as administrator</source>
        <translation>Als Administrator ausführen</translation>
    </message>
    <message>
        <source>Asks for the administrator&apos;s password, and also overwrites the space the file system keeps for the administrator, which your own wipe cannot reach.</source>
        <translation>Fragt nach dem Passwort des Administrators und überschreibt auch den Platz, den das Dateisystem für den Administrator zurückhält und den Ihr eigenes Löschen nicht erreicht.</translation>
    </message>
    <message>
        <source>Floppy Drive</source>
        <translation>Diskettenlaufwerk</translation>
    </message>
    <message>
        <source>Removable Drive</source>
        <translation>Wechsellaufwerk</translation>
    </message>
    <message>
        <source>Hard Drive</source>
        <translation>Festplatte</translation>
    </message>
    <message>
        <source>Remote Drive</source>
        <translation>Netzlaufwerk</translation>
    </message>
    <message>
        <source>, %1 free</source>
        <translation>, %1 frei</translation>
    </message>
    <message>
        <source>you cannot create files here</source>
        <translation>Sie können hier keine Dateien anlegen</translation>
    </message>
    <message>
        <source>This operation will securely wipe the free space on drive %1.  The operation can take some time for larger drives.&#x0d;
&#x0d;
Are you sure you wish to continue?</source>
        <translation>Dieser Vorgang löscht den freien Speicher auf Laufwerk %1 sicher.  Bei großen Laufwerken kann er einige Zeit dauern.&#x0d;
&#x0d;
Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>The free space of drive %1 has been wiped, except for space the file system held back.%2&#x0d;
Not Overwritten:  %3 KB&#x0d;
&#x0d;
The file system did not let the wipe write to this space (it keeps it in reserve), so data of deleted files may remain there.</source>
        <translation>Der freie Speicher von Laufwerk %1 wurde gelöscht, außer dem Platz, den das Dateisystem zurückhielt.%2&#x0d;
Nicht überschrieben:  %3 KB&#x0d;
&#x0d;
Das Dateisystem ließ das Löschen nicht in diesen Platz schreiben (es hält ihn in Reserve), daher können dort noch Daten gelöschter Dateien liegen.</translation>
    </message>
    <message>
        <source>  Most of it is usually the space kept for the administrator, which a wipe as administrator overwrites too.&#x0d;
&#x0d;
Wipe the free space again as administrator?</source>
        <translation>  Meist ist das der für den Administrator reservierte Platz, den ein Löschen als Administrator ebenfalls überschreibt.&#x0d;
&#x0d;
Den freien Speicher jetzt als Administrator erneut löschen?</translation>
    </message>
    <message>
        <source>  Most of it is usually the space kept for the administrator: run the wipe as root to overwrite that space too.</source>
        <translation>  Meist ist das der für den Administrator reservierte Platz: Führen Sie das Löschen als root aus, um auch ihn zu überschreiben.</translation>
    </message>
    <message>
        <source>Wipe Operation</source>
        <translation>Löschvorgang</translation>
    </message>
    <message>
        <source>The free space was not wiped.</source>
        <translation>Der freie Speicher wurde nicht gelöscht.</translation>
    </message>
    <message>
        <source>An error was encountered wiping drive %1.</source>
        <translation>Beim Löschen von Laufwerk %1 ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>Drive %1 was wiped, except for space the file system kept back.</source>
        <translation>Laufwerk %1 wurde gelöscht, außer dem Platz, den das Dateisystem zurückhielt.</translation>
    </message>
    <message>
        <source>Drive %1 has been successfully wiped.</source>
        <translation>Laufwerk %1 wurde erfolgreich gelöscht.</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>An error was encountered wiping drive %1.&#x0d;
&#x0d;
Error Details: %2</source>
        <translation>Beim Löschen von Laufwerk %1 ist ein Fehler aufgetreten.&#x0d;
&#x0d;
Fehlerdetails: %2</translation>
    </message>
    <message>
        <source>&#x0d;
&#x0d;
Details:&#x0d;
&#x0d;
Wipe Started:  %1&#x0d;
Wipe Ended:  %2&#x0d;
Security Level:  %3&#x0d;
Free Space Wiped:  %4 KB</source>
        <translation>&#x0d;
&#x0d;
Details:&#x0d;
&#x0d;
Beginn:  %1&#x0d;
Ende:  %2&#x0d;
Sicherheitsstufe:  %3&#x0d;
Gelöschter freier Speicher:  %4 KB</translation>
    </message>
    <message>
        <source>Free Space Wipe</source>
        <translation>Freien Speicher löschen</translation>
    </message>
    <message>
        <source>Free Space Wipe Complete</source>
        <translation>Freier Speicher gelöscht</translation>
    </message>
    <message>
        <source>The drive wipe operation was cancelled.</source>
        <translation>Das Löschen des Laufwerks wurde abgebrochen.</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 (%2) will be destroyed</source>
        <translation>%1 (%2) werden vernichtet</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>other entry</source>
        <translation>weiterer Eintrag</translation>
    </message>
    <message>
        <source>other entries</source>
        <translation>weitere Einträge</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>, %1 removed</source>
        <translation>, %1 entfernt</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source>; %1 kept</source>
        <translation>; %1 behalten</translation>
    </message>
    <message>
        <source>item is</source>
        <translation>Eintrag wird</translation>
    </message>
    <message>
        <source>items are</source>
        <translation>Einträge werden</translation>
    </message>
    <message>
        <source>This run will destroy %1 (%2).</source>
        <translation>Dieser Lauf vernichtet %1 (%2).</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Aktion</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Why kept</source>
        <translation>Warum behalten</translation>
    </message>
    <message>
        <source>Destroyed</source>
        <translation>Vernichtet</translation>
    </message>
    <message>
        <source>Removed</source>
        <translation>Entfernt</translation>
    </message>
    <message>
        <source>Folder removed</source>
        <translation>Ordner entfernt</translation>
    </message>
    <message>
        <source>Kept</source>
        <translation>Behalten</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>A Wipe Now run of this job would destroy the following.  Nothing has been changed.</source>
        <translation>Ein Lauf von Jetzt löschen würde bei diesem Auftrag Folgendes vernichten.  Nichts wurde verändert.</translation>
    </message>
    <message>
        <source>Entries the run would destroy</source>
        <translation>Einträge, die der Lauf vernichten würde</translation>
    </message>
    <message>
        <source>&amp;Save List...</source>
        <translation>Liste &amp;speichern...</translation>
    </message>
    <message>
        <source>&amp;Wipe Now</source>
        <translation>&amp;Jetzt löschen</translation>
    </message>
    <message>
        <source>Save List</source>
        <translation>Liste speichern</translation>
    </message>
    <message>
        <source>The list could not be saved to %1.</source>
        <translation>Die Liste konnte nicht unter %1 gespeichert werden.</translation>
    </message>
    <message>
        <source>File %1 of %2, </source>
        <translation>Datei %1 von %2, </translation>
    </message>
    <message>
        <source>%1 elapsed</source>
        <translation>%1 vergangen</translation>
    </message>
    <message>
        <source>, about %1 left</source>
        <translation>, noch etwa %1</translation>
    </message>
    <message>
        <source>Processed %1 bytes of %2 of %3...</source>
        <translation>%1 von %2 Bytes von %3 bearbeitet...</translation>
    </message>
    <message>
        <source>%1% - Wipe Operation</source>
        <translation>%1% - Löschvorgang</translation>
    </message>
    <message>
        <source>Untitled Job</source>
        <translation>Unbenannter Löschauftrag</translation>
    </message>
    <message>
        <source>Corvane Report - %1</source>
        <translation>Corvane-Bericht - %1</translation>
    </message>
    <message>
        <source>Corvane Report - %1 - %2</source>
        <translation>Corvane-Bericht - %1 - %2</translation>
    </message>
    <message>
        <source>Folders Included In Operation:</source>
        <translation>Ordner in diesem Vorgang:</translation>
    </message>
    <message>
        <source>No folders were included in current operation.</source>
        <translation>Dieser Vorgang umfasste keine Ordner.</translation>
    </message>
    <message>
        <source>Individual Files Included In Operation:</source>
        <translation>Einzelne Dateien in diesem Vorgang:</translation>
    </message>
    <message>
        <source>No individual files were included in current operation.</source>
        <translation>Dieser Vorgang umfasste keine einzelnen Dateien.</translation>
    </message>
    <message>
        <source>Errors During Operation:</source>
        <translation>Fehler während des Vorgangs:</translation>
    </message>
    <message>
        <source>No errors were encountered in current operation.</source>
        <translation>In diesem Vorgang sind keine Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>Corvane Report</source>
        <translation>Corvane-Bericht</translation>
    </message>
    <message>
        <source>Report preview</source>
        <translation>Berichtsvorschau</translation>
    </message>
    <message>
        <source>Report tools</source>
        <translation>Berichtswerkzeuge</translation>
    </message>
    <message>
        <source>First Page</source>
        <translation>Erste Seite</translation>
    </message>
    <message>
        <source>Previous Page</source>
        <translation>Vorige Seite</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>Nächste Seite</translation>
    </message>
    <message>
        <source>Last Page</source>
        <translation>Letzte Seite</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Fit Width</source>
        <translation>Seitenbreite</translation>
    </message>
    <message>
        <source>Whole Page</source>
        <translation>Ganze Seite</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>Save as &amp;PDF...</source>
        <translation>Als &amp;PDF speichern...</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>The report could not be printed.</source>
        <translation>Der Bericht konnte nicht gedruckt werden.</translation>
    </message>
    <message>
        <source>Save as PDF</source>
        <translation>Als PDF speichern</translation>
    </message>
    <message>
        <source>The report could not be saved as %1.</source>
        <translation>Der Bericht konnte nicht als %1 gespeichert werden.</translation>
    </message>
    <message>
        <source>%1% - Wipe Drive Free Space (%2)</source>
        <translation>%1% - Freien Speicher löschen (%2)</translation>
    </message>
    <message>
        <source>Wiped %1 KB of %2 KB...</source>
        <translation>%1 KB von %2 KB gelöscht...</translation>
    </message>
    <message>
        <source>Drive contents changed.  Now including any additional free space in the wipe operation.  Please wait...</source>
        <translation>Der Inhalt des Laufwerks hat sich geändert.  Zusätzlicher freier Speicher wird jetzt mit gelöscht.  Bitte warten...</translation>
    </message>
    <message>
        <source>Operation Status</source>
        <translation>Status des Vorgangs</translation>
    </message>
    <message>
        <source>Free space wiped</source>
        <translation>Freier Speicher gelöscht</translation>
    </message>
    <message>
        <source>Preparing free space wipe operation...</source>
        <translation>Löschen des freien Speichers wird vorbereitet...</translation>
    </message>
    <message>
        <source>Cancel Operation</source>
        <translation>Vorgang abbrechen</translation>
    </message>
    <message>
        <source>Current Item</source>
        <translation>Aktueller Eintrag</translation>
    </message>
    <message>
        <source>Overall Items</source>
        <translation>Alle Einträge</translation>
    </message>
    <message>
        <source>Preparing wipe operation...please wait...</source>
        <translation>Löschvorgang wird vorbereitet...bitte warten...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancel the current operation?</source>
        <translation>Den laufenden Vorgang abbrechen?</translation>
    </message>
    <message>
        <source>Creating Report Data...Please Wait...</source>
        <translation>Berichtsdaten werden erstellt...Bitte warten...</translation>
    </message>
    <message>
        <source>No Items Found</source>
        <translation>Keine Einträge gefunden</translation>
    </message>
    <message>
        <source>Files destroyed: %1. Not destroyed: %2.</source>
        <translation>Vernichtete Dateien: %1. Nicht vernichtet: %2.</translation>
    </message>
    <message>
        <source>No Report</source>
        <translation>Kein Bericht</translation>
    </message>
    <message>
        <source>All listed items in your current Job were not found at their defined locations and may have been previously wiped.  The wipe operation cannot continue.</source>
        <translation>Keiner der Einträge des aktuellen Auftrags wurde an seinem Ort gefunden; sie wurden möglicherweise bereits gelöscht.  Der Löschvorgang kann nicht fortgesetzt werden.</translation>
    </message>
    <message>
        <source>This operation will securely wipe all available files and based on the settings, available folders contents as well.  Once the wipe operation is complete, the files will not be recoverable.&#x0d;
&#x0d;
Are you sure you wish to continue?</source>
        <translation>Dieser Vorgang löscht alle vorhandenen Dateien sicher und, je nach Einstellungen, auch den Inhalt der vorhandenen Ordner.  Nach Abschluss des Löschvorgangs können die Dateien nicht wiederhergestellt werden.&#x0d;
&#x0d;
Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>The wipe operation is now complete.&#x0d;
&#x0d;
Do you wish to review the report for the current operation?</source>
        <translation>Der Löschvorgang ist abgeschlossen.&#x0d;
&#x0d;
Möchten Sie den Bericht zu diesem Vorgang ansehen?</translation>
    </message>
    <message>
        <source>The wipe operation was cancelled so all items may not have been completely processed.  You can review the report for more details.&#x0d;
&#x0d;
Do you wish to review the report for the current operation?</source>
        <translation>Der Löschvorgang wurde abgebrochen, daher wurden möglicherweise nicht alle Einträge vollständig bearbeitet.  Einzelheiten finden Sie im Bericht.&#x0d;
&#x0d;
Möchten Sie den Bericht zu diesem Vorgang ansehen?</translation>
    </message>
    <message>
        <source>The wipe operation is now complete.</source>
        <translation>Der Löschvorgang ist abgeschlossen.</translation>
    </message>
    <message>
        <source>The wipe operation was cancelled.</source>
        <translation>Der Löschvorgang wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The wipe operation has ended, but its report could not be saved.</source>
        <translation>Der Löschvorgang ist beendet, aber sein Bericht konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The report of this wipe operation could not be saved.</source>
        <translation>Der Bericht dieses Löschvorgangs konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>There is no report available to view at this time.</source>
        <translation>Derzeit ist kein Bericht vorhanden.</translation>
    </message>
    <message>
        <source>Tool Bar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Open report</source>
        <translation>Bericht öffnen</translation>
    </message>
    <message>
        <source>It cannot be read: %1.</source>
        <translation>Er kann nicht gelesen werden: %1.</translation>
    </message>
    <message>
        <source>It is a symbolic link.</source>
        <translation>Er ist eine symbolische Verknüpfung.</translation>
    </message>
    <message>
        <source>It is not a folder.</source>
        <translation>Er ist kein Ordner.</translation>
    </message>
    <message>
        <source>It belongs to another user.</source>
        <translation>Er gehört einem anderen Benutzer.</translation>
    </message>
    <message>
        <source>Other users can use it.</source>
        <translation>Andere Benutzer können ihn verwenden.</translation>
    </message>
    <message>
        <source>The folder where Corvane keeps its lock and its socket is not private to you:

%1

Corvane runs on its own this time: files chosen while it runs start another copy instead of reaching this one, and no file name is handed to anyone.</source>
        <translation>Der Ordner, in dem Corvane seine Sperre und seinen Socket ablegt, gehört nicht Ihnen allein:

%1

Corvane läuft diesmal für sich: Dateien, die Sie währenddessen wählen, starten eine weitere Kopie, statt diese zu erreichen, und kein Dateiname wird an andere weitergegeben.</translation>
    </message>
    <message>
        <source>Partly overwritten</source>
        <translation>Teilweise überschrieben</translation>
    </message>
    <message>
        <source>The wipe stopped while this file was being overwritten. It is only partly overwritten and is kept under its name; wipe it again to destroy it completely.</source>
        <translation>Das Löschen wurde beendet, während diese Datei überschrieben wurde. Sie ist nur teilweise überschrieben und unter ihrem Namen erhalten; löschen Sie sie erneut, um sie vollständig zu vernichten.</translation>
    </message>
    <message>
        <source>Error Loading</source>
        <translation>Fehler beim Laden</translation>
    </message>
    <message>
        <source>An error was encountered trying to lauch the Corvane Explorer Manager.</source>
        <translation>Beim Starten des Corvane Explorer Manager ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>Explorer Manager</source>
        <translation>Explorer Manager</translation>
    </message>
    <message>
        <source>Do you wish to launch the Corvane Explorer Manager now?</source>
        <translation>Möchten Sie den Corvane Explorer Manager jetzt starten?</translation>
    </message>
    <message>
        <source>An error was encountered trying to load the Corvane Explorer Manager.  The Manager should be loaded the next time you restart your system.</source>
        <translation>Beim Laden des Corvane Explorer Manager ist ein Fehler aufgetreten.  Der Manager sollte beim nächsten Neustart Ihres Systems geladen werden.</translation>
    </message>
    <message>
        <source>Corvane was unable to shut down the Explorer Manager automatically for this session of your desktop.  To shut down the Manager from your System Tray, you can right click the Manager icon and choose the Exit option.</source>
        <translation>Corvane konnte den Explorer Manager für diese Sitzung Ihres Desktops nicht selbst beenden.  Um den Manager im Infobereich zu beenden, klicken Sie mit der rechten Maustaste auf sein Symbol und wählen Sie Beenden.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>This option allows you to define several default settings within Corvane.  Click a bold header item to change to that portion of preferences.  For help with these settings, select the Help button below.</source>
        <translation>Hier legen Sie mehrere Voreinstellungen von Corvane fest.  Klicken Sie auf eine fett gedruckte Überschrift, um zu diesem Teil der Einstellungen zu wechseln.  Hilfe zu diesen Einstellungen finden Sie über die Schaltfläche Hilfe unten.</translation>
    </message>
    <message>
        <source>Security Level</source>
        <translation>Sicherheitsstufe</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Wipe Security</source>
        <translation>Sicherheit beim Löschen</translation>
    </message>
    <message>
        <source>Level 3 Wiping (equal to 9 data writes per byte) - Strong Security</source>
        <translation>Stufe 3 (entspricht 9 Schreibvorgängen je Byte) - hohe Sicherheit</translation>
    </message>
    <message>
        <source>Level 5 Wiping (equal to 15 data writes per byte) - Stronger Security</source>
        <translation>Stufe 5 (entspricht 15 Schreibvorgängen je Byte) - höhere Sicherheit</translation>
    </message>
    <message>
        <source>Level 7 Wiping (equal to 21 data writes per byte) - Strongest Security</source>
        <translation>Stufe 7 (entspricht 21 Schreibvorgängen je Byte) - höchste Sicherheit</translation>
    </message>
    <message>
        <source>Other Settings &amp;&amp; Environment</source>
        <translation>Weitere Einstellungen &amp;&amp; Umgebung</translation>
    </message>
    <message>
        <source>Use Progress Bar Visual Styles</source>
        <translation>Visuelle Stile für Fortschrittsbalken</translation>
    </message>
    <message>
        <source>Use Menu Visual Styles</source>
        <translation>Visuelle Stile für Menüs</translation>
    </message>
    <message>
        <source>Display Gridlines in Corvane Bin</source>
        <translation>Gitterlinien in der Corvane-Liste anzeigen</translation>
    </message>
    <message>
        <source>Maximize Window at Startup</source>
        <translation>Fenster beim Start maximieren</translation>
    </message>
    <message>
        <source>Prompt to Save Corvane Jobs</source>
        <translation>Speichern von Corvane-Aufträgen anbieten</translation>
    </message>
    <message>
        <source>Report Font Size</source>
        <translation>Schriftgröße des Berichts</translation>
    </message>
    <message>
        <source>Load Explorer Manager at System Startup</source>
        <translation>Explorer Manager beim Systemstart laden</translation>
    </message>
    <message>
        <source>The Corvane Explorer Manager allows you to integrate Corvane with your desktop.  The Explorer Manager will add an option on your file manager right click menu to allow quick wiping, as well as integrating itself with the Trash, allowing you to wipe the contents of the system Trash.</source>
        <translation>Der Corvane Explorer Manager bindet Corvane in Ihren Desktop ein.  Er ergänzt das Kontextmenü Ihrer Dateiverwaltung um einen Eintrag zum schnellen Löschen und bindet sich in den Papierkorb ein, sodass Sie dessen Inhalt sicher löschen können.</translation>
    </message>
    <message>
        <source>Shutting down the Corvane Explorer Manager will remove the right click menu integration with your desktop as well as the Trash Wiping option.&#x0d;
&#x0d;
Are you sure you wish to remove the Manager from system startup?</source>
        <translation>Wenn Sie den Corvane Explorer Manager beenden, entfallen der Eintrag im Kontextmenü Ihres Desktops und das Löschen des Papierkorbs.&#x0d;
&#x0d;
Möchten Sie den Manager wirklich aus dem Systemstart entfernen?</translation>
    </message>
    <message>
        <source>Secure file shredding</source>
        <translation>Sicheres Vernichten von Dateien</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Textdateien (*.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Welcome to Corvane</source>
        <translation>Willkommen bei Corvane</translation>
    </message>
    <message>
        <source>Important Information about Corvane from Brannoch Inc.</source>
        <translation>Wichtige Informationen zu Corvane von Brannoch Inc.</translation>
    </message>
    <message>
        <source>Corvane allows you to securely delete files and folders from your system.  When you delete a file normally, the file is not truly removed from you system.  It can still, in most cases, be recovered by file recovery software.  With Corvane, you can ensure that “wiped” files are not recoverable by any means.</source>
        <translation>Mit Corvane löschen Sie Dateien und Ordner sicher von Ihrem System.  Wenn Sie eine Datei auf normale Weise löschen, wird sie nicht wirklich entfernt.  In den meisten Fällen lässt sie sich mit Programmen zur Datenrettung wiederherstellen.  Mit Corvane stellen Sie sicher, dass „gelöschte“ Dateien auf keine Weise wiederhergestellt werden können.</translation>
    </message>
    <message>
        <source>This allows you to ensure your privacy and that sensitive or confidential data cannot be recovered when you choose to remove it from your system.</source>
        <translation>So schützen Sie Ihre Privatsphäre und stellen sicher, dass sensible oder vertrauliche Daten nicht wiederhergestellt werden können, wenn Sie sie von Ihrem System entfernen.</translation>
    </message>
    <message>
        <source>If the information you are choosing to “wipe” is extremely confidential and you need to ensure it cannot be recovered, use the File/Preferences option and set your Security Level to 7.  No software or hardware tools have ever been able to recover data that has been wiped using this level of security.</source>
        <translation>Wenn die Daten, die Sie „löschen“, äußerst vertraulich sind und keinesfalls wiederhergestellt werden dürfen, stellen Sie unter Datei/Einstellungen die Sicherheitsstufe 7 ein.  Noch keinem Software- oder Hardwarewerkzeug ist es gelungen, Daten wiederherzustellen, die mit dieser Stufe gelöscht wurden.</translation>
    </message>
    <message>
        <source>One last note:  Use Corvane with caution.  Ensure you are only wiping the files you want to be wiped.  Once a file has been wiped using Corvane, it cannot be recovered.</source>
        <translation>Ein letzter Hinweis:  Verwenden Sie Corvane mit Bedacht.  Löschen Sie nur die Dateien, die Sie wirklich löschen möchten.  Eine mit Corvane gelöschte Datei kann nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New Wiping Job</source>
        <translation>&amp;Neuer Löschauftrag</translation>
    </message>
    <message>
        <source>&amp;Open Wiping Job...</source>
        <translation>Löschauftrag ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Save Wiping Job</source>
        <translation>Löschauftrag &amp;speichern</translation>
    </message>
    <message>
        <source>&amp;Close Wiping Job</source>
        <translation>Löschauftrag s&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;Delete Open Job</source>
        <translation>Geöffneten Auftrag &amp;löschen</translation>
    </message>
    <message>
        <source>&amp;View Last Report...</source>
        <translation>Letzten &amp;Bericht anzeigen...</translation>
    </message>
    <message>
        <source>&amp;Preferences...</source>
        <translation>&amp;Einstellungen...</translation>
    </message>
    <message>
        <source>&amp;Launch Explorer Manager</source>
        <translation>Explorer Manager s&amp;tarten</translation>
    </message>
    <message>
        <source>&amp;QuickWipe Bin</source>
        <translation>&amp;QuickWipe-Ablage</translation>
    </message>
    <message>
        <source>E&amp;xit Corvane</source>
        <translation>Corvane &amp;beenden</translation>
    </message>
    <message>
        <source>&amp;Actions</source>
        <translation>&amp;Aktionen</translation>
    </message>
    <message>
        <source>Add F&amp;iles...</source>
        <translation>Dateien &amp;hinzufügen...</translation>
    </message>
    <message>
        <source>Add F&amp;older...</source>
        <translation>&amp;Ordner hinzufügen...</translation>
    </message>
    <message>
        <source>&amp;Remove Selected Item</source>
        <translation>Gewählten Eintrag &amp;entfernen</translation>
    </message>
    <message>
        <source>&amp;Edit Folder Item...</source>
        <translation>Ordnereintrag &amp;bearbeiten...</translation>
    </message>
    <message>
        <source>Wipe &amp;Free Space...</source>
        <translation>&amp;Freien Speicher löschen...</translation>
    </message>
    <message>
        <source>Pre&amp;view...</source>
        <translation>&amp;Vorschau...</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>Corvane &amp;Web Page</source>
        <translation>Corvane im &amp;Web</translation>
    </message>
    <message>
        <source>&amp;About Corvane</source>
        <translation>&amp;Über Corvane</translation>
    </message>
    <message>
        <source>Wipe Now</source>
        <translation>Jetzt löschen</translation>
    </message>
    <message>
        <source>Wipe Free Space</source>
        <translation>Freien Speicher löschen</translation>
    </message>
    <message>
        <source>Press F1 for Help</source>
        <translation>F1 drücken für Hilfe</translation>
    </message>
    <message>
        <source>Wipe Trash</source>
        <translation>Papierkorb löschen</translation>
    </message>
    <message>
        <source>The Trash is empty.</source>
        <translation>Der Papierkorb ist leer.</translation>
    </message>
    <message>
        <source>This will securely wipe the %1 item(s) in the Trash.  Once wiped, they cannot be recovered.

Are you sure you wish to continue?</source>
        <translation>Damit werden die %1 Einträge im Papierkorb sicher gelöscht.  Danach können sie nicht wiederhergestellt werden.

Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>Wiping the Trash...</source>
        <translation>Papierkorb wird gelöscht...</translation>
    </message>
    <message>
        <source>Wiping %1...</source>
        <translation>%1 wird gelöscht...</translation>
    </message>
    <message>
        <source>%1 item(s) of the Trash were wiped.</source>
        <translation>%1 Einträge des Papierkorbs wurden gelöscht.</translation>
    </message>
    <message>
        <source>

%1 item(s) are still in the Trash.</source>
        <translation>

%1 Einträge sind noch im Papierkorb.</translation>
    </message>
    <message>
        <source>

The wipe was cancelled.</source>
        <translation>

Das Löschen wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Open Corvane</source>
        <translation>Corvane öffnen</translation>
    </message>
    <message>
        <source>Wipe Trash...</source>
        <translation>Papierkorb löschen...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Corvane Explorer Manager</source>
        <translation>Corvane Explorer Manager</translation>
    </message>
    <message>
        <source>The Explorer Manager is running.  While it runs, your file manager offers &quot;Wipe with Corvane&quot;.</source>
        <translation>Der Explorer Manager läuft.  Solange er läuft, bietet Ihre Dateiverwaltung „Mit Corvane löschen“ an.</translation>
    </message>
    <message>
        <source>It is still in the Trash.</source>
        <translation>Sie ist noch im Papierkorb.</translation>
    </message>
</context>
</TS>
