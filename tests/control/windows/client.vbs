' A script host's view of the control: created by its ProgID, called by name
' through IDispatch, as VBScript, VBA and PowerShell reach it.
'   cscript client.vbs <empty work folder>
' Prints "ok" or "FAIL" per check; the exit code is the number of failures.
Option Explicit

Dim failures, heard, work, fso, pw
failures = 0
heard = ""

Sub Check(ok, what)
  If ok Then
    WScript.Echo "ok " & what
  Else
    WScript.Echo "FAIL " & what
    failures = failures + 1
  End If
End Sub

Sub PW_OnFileDeleted(sFileName)
  heard = heard & "deleted " & sFileName & ";"
End Sub

Sub PW_OnError(lErrorCode, sErrorDescription)
  heard = heard & "error " & lErrorCode & ";"
End Sub

Sub MakeFile(path, text)
  Dim f
  Set f = fso.CreateTextFile(path, True)
  f.Write text
  f.Close
End Sub

work = WScript.Arguments(0)
Set fso = CreateObject("Scripting.FileSystemObject")
Set pw = CreateObject("PURGEWELL.PurgewellCtrl.2")
Check pw.Version = "Version: 2.0.3", "CreateObject by ProgID; Version reads " & pw.Version
Check pw.Asynchronous = False, "Asynchronous starts FALSE"

' Events, where this script host can connect them (Wine's cannot yet).
Dim connected
On Error Resume Next
WScript.ConnectObject pw, "PW_"
connected = (Err.Number = 0)
Err.Clear
On Error GoTo 0
If Not connected Then WScript.Echo "skip events: this script host cannot connect them"

' One file.
MakeFile work & "\secret.txt", "PURGEWELL-MARKER PURGEWELL-MARKER"
Check pw.DeleteFile(work & "\secret.txt", 3) = True, "DeleteFile returns True"
Check Not fso.FileExists(work & "\secret.txt"), "the file is gone"
If connected Then Check heard = "deleted " & work & "\secret.txt;", "OnFileDeleted: " & heard
Check pw.LastErrorNumber = 0, "LastErrorNumber 0 after a clean run"

' A name that matches nothing.
heard = ""
Check pw.DeleteFile(work & "\missing.txt", 1) = False, "a missing file returns False"
Check pw.LastErrorNumber = 2, "LastErrorNumber 2 after a missing file (" & pw.LastErrorNumber & ")"
Check Len(pw.LastErrorDescription) > 0, "LastErrorDescription: " & Trim(Replace(pw.LastErrorDescription, vbCrLf, ""))
If connected Then Check heard = "error 2;", "OnError(2): " & heard

' A folder tree.
fso.CreateFolder work & "\tree"
fso.CreateFolder work & "\tree\sub"
fso.CreateFolder work & "\tree\sub\deeper"
MakeFile work & "\tree\a.txt", "one"
MakeFile work & "\tree\sub\b.doc", "two"
MakeFile work & "\tree\sub\deeper\c", ""
Check pw.DeleteDirectory(work & "\tree", 1) = True, "DeleteDirectory returns True"
Check Not fso.FolderExists(work & "\tree"), "the tree is gone"

' A pattern, sub-folders included; no folder removed.
fso.CreateFolder work & "\mixed"
fso.CreateFolder work & "\mixed\in"
MakeFile work & "\mixed\keep.doc", "k"
MakeFile work & "\mixed\drop.txt", "d"
MakeFile work & "\mixed\in\drop2.TXT", "d"
Check pw.DeleteFiles(work & "\mixed", "*.txt", True, 1) = True, "DeleteFiles returns True"
Check fso.FileExists(work & "\mixed\keep.doc") And Not fso.FileExists(work & "\mixed\drop.txt") _
  And Not fso.FileExists(work & "\mixed\in\drop2.TXT") And fso.FolderExists(work & "\mixed\in"), _
  "DeleteFiles *.txt took the matching files only, folders stay"

' A read-only property refuses to be written.
Dim refused
On Error Resume Next
pw.Version = "x"
refused = Err.Number
Err.Clear
On Error GoTo 0
Check refused <> 0 And pw.Version = "Version: 2.0.3", "writing Version fails (" & Hex(refused) & ")"

' A lone letter is no drive.
Check pw.ClearFreeSpace("C", 1) = False And pw.LastErrorNumber = 15, "ClearFreeSpace(""C""): False, error 15"

WScript.Echo failures & " failed"
WScript.Quit failures
