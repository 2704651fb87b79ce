; The Windows installer: per user and without administrator rights, into
; %LOCALAPPDATA%\Programs\Virelta, with a Start-menu shortcut, an optional start at sign-in and
; desktop shortcut, an entry in Apps & features and an uninstaller, in Japanese on a Japanese
; Windows and in English otherwise. cmake/WindowsInstaller.cmake builds it: VIRELTA_DEFINES
; names the file with the version, the texts and the icon, VIRELTA_FILES the one with the files
; to install and remove.
;
; It is built in two passes, so that Uninstall.exe carries version information of its own (an
; uninstaller is written with the resources of the installer that writes it): with
; VIRELTA_UNINSTALLER_PASS defined, a program that only writes Uninstall.exe beside itself and
; ends, which the build runs under Wine; without, the installer, which packs that file.
;
; Command line, beside NSIS's own /S (silent) and /D=FOLDER:
;   setup.exe /STARTUP=1|0        start at sign-in or not (default: as the last install left it)
;   setup.exe /DESKTOP=1|0        a shortcut on the desktop or not (likewise; none at first)
;   Uninstall.exe /REMOVESETTINGS=1  also remove the settings under HKCU\Software\WIN_ZORVIK

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
; Windows 10 and 11
ManifestSupportedOS {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}
SetCompressor /SOLID lzma

!include "${VIRELTA_DEFINES}"
!include "${VIRELTA_FILES}"
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include WinMessages.nsh

!define PROGRAM "virelta.exe"
!define UNINSTALLER "Uninstall.exe"
!define SHORTCUT "Virelta.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Virelta"
; The program's settings (application WIN_ZORVIK), which an uninstall keeps unless asked.
!define SETTINGS_KEY "Software\WIN_ZORVIK"
; The gadget's windows carry this caption; the visible one of a running copy is its main
; window, or its about box, which closes with it.
!define WINDOW_CAPTION "Form1"
; How long a running copy gets to save its settings and end once asked to close.
!define CLOSE_WAIT_MS 15000
!define WAIT_OBJECT_0 0
; SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION: enough to wait for it and read its path.
!define PROCESS_WAIT_AND_QUERY 0x00101000

Name "Virelta"
!ifdef VIRELTA_UNINSTALLER_PASS
    OutFile "${VIRELTA_UNINSTALLER_MAKER}"
!else
    OutFile "${VIRELTA_OUTFILE}"
!endif
InstallDir "$LOCALAPPDATA\Programs\Virelta"
; A reinstall goes where the first install went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${VIRELTA_PRODUCT} ${VIRELTA_VERSION}"
InstallButtonText "$(InstallButton)"

; Set when the installer closed a running copy, which it then starts again.
Var ClosedRunning

!define MUI_ICON "${VIRELTA_ICON}"
!define MUI_UNICON "${VIRELTA_ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${VIRELTA_WELCOME_BITMAP}"
!define MUI_ABORTWARNING

; Modern UI gives each page of its own the caption " ", which NSIS adds to the window's title:
; each such page puts the title back as it is ("Virelta Setup", not "Virelta Setup ").
!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_SHOW SetTitle
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_SHOW DirectoryShow
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_CUSTOMFUNCTION_SHOW SetTitle
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(StartNow)"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!define MUI_PAGE_CUSTOMFUNCTION_SHOW SetTitle
!insertmacro MUI_PAGE_FINISH

; Nor does the title change when the files are in: Modern UI's " " for that state, in place of
; NSIS's ": Completed", is replaced by an empty variable (an empty text would mean the default).
Var NoSubCaption
SubCaption 4 "$NoSubCaption"
UninstallSubCaption 2 "$NoSubCaption"

; The uninstaller's parts only in the pass that writes it: makensis warns of an uninstaller
; that nothing writes.
!ifdef VIRELTA_UNINSTALLER_PASS
    ; An uninstall frees space rather than taking it: no "Space required: 0.0 KB" line.
    !define MUI_PAGE_CUSTOMFUNCTION_SHOW un.ComponentsShow
    !insertmacro MUI_UNPAGE_COMPONENTS
    !define MUI_PAGE_CUSTOMFUNCTION_SHOW un.SetTitle
    !insertmacro MUI_UNPAGE_INSTFILES
!endif

; The first language is the one for a Windows whose display language is neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

; The Japanese follows the spelling of NSIS's own Japanese pages (フォルダ, コンピュータ, 「次へ」),
; which stand beside these.
LangString WelcomeText ${LANG_ENGLISH} "Setup will install Virelta for you alone, in a folder of your own: no administrator rights are needed.$\r$\n$\r$\nIf Virelta is running, Setup will close it first. Its place and colours are kept.$\r$\n$\r$\nClick Next to continue."
LangString WelcomeText ${LANG_JAPANESE} "Virelta を、このユーザー専用のフォルダにインストールします。管理者の権限は必要ありません。$\r$\n$\r$\nVirelta が実行中の場合は、位置や色を保存させてから終了させます。$\r$\n$\r$\n続行するには「次へ」をクリックしてください。"
LangString ProgramSection ${LANG_ENGLISH} "Virelta"
LangString ProgramSection ${LANG_JAPANESE} "Virelta"
LangString ProgramText ${LANG_ENGLISH} "The program, its help and a shortcut in the Start menu."
LangString ProgramText ${LANG_JAPANESE} "プログラム本体とヘルプ、スタート メニューのショートカット。"
; What the uninstall of the program takes away: every shortcut an install may have made.
LangString UnProgramText ${LANG_ENGLISH} "The program, its help, its shortcuts (Start menu, start at sign-in, desktop) and its entry in Apps."
LangString UnProgramText ${LANG_JAPANESE} "プログラム本体とヘルプ、ショートカット (スタート メニュー、サインイン時の起動、デスクトップ)、アプリの一覧の項目。"
LangString StartupSection ${LANG_ENGLISH} "Start at sign-in"
LangString StartupSection ${LANG_JAPANESE} "サインイン時に起動"
LangString StartupText ${LANG_ENGLISH} "Starts Virelta each time you sign in to Windows, from a shortcut in your Startup folder."
LangString StartupText ${LANG_JAPANESE} "Windows にサインインするたびに Virelta を起動します (スタートアップ フォルダのショートカット)。"
LangString DesktopSection ${LANG_ENGLISH} "Desktop shortcut"
LangString DesktopSection ${LANG_JAPANESE} "デスクトップに置く"
LangString DesktopText ${LANG_ENGLISH} "Puts a shortcut to Virelta on your desktop."
LangString DesktopText ${LANG_JAPANESE} "デスクトップに Virelta のショートカットを作成します。"
; NSIS's own Japanese "インストール(&I)" is wider than its button; this is written as its own
; uninstaller button's ｱﾝｲﾝｽﾄｰﾙ(&U) is.
LangString InstallButton ${LANG_ENGLISH} "&Install"
LangString InstallButton ${LANG_JAPANESE} "ｲﾝｽﾄｰﾙ(&I)"
LangString StartNow ${LANG_ENGLISH} "Start Virelta"
LangString StartNow ${LANG_JAPANESE} "Virelta を起動する"
LangString Closing ${LANG_ENGLISH} "Closing Virelta: $R3"
LangString Closing ${LANG_JAPANESE} "Virelta を終了しています: $R3"
LangString StillRunning ${LANG_ENGLISH} "Virelta is still running and did not close when asked. Close it, then choose Retry."
LangString StillRunning ${LANG_JAPANESE} "Virelta が実行中で、終了できませんでした。Virelta を終了してから「再試行」を選んでください。"
LangString ShortcutText ${LANG_ENGLISH} "Shows how long the computer has been running"
LangString ShortcutText ${LANG_JAPANESE} "コンピュータが起動してからの時間を表示します"
LangString SettingsSection ${LANG_ENGLISH} "Remove my settings"
LangString SettingsSection ${LANG_JAPANESE} "設定も削除する"
LangString SettingsText ${LANG_ENGLISH} "Also removes the colours, places and sizes Virelta remembers. Left unticked, they are there again after a new install."
LangString SettingsText ${LANG_JAPANESE} "Virelta が覚えている色、位置、大きさも削除します。チェックしなければ、次にインストールしたときにそのまま使われます。"

VIProductVersion "${VIRELTA_FILE_VERSION}"
VIFileVersion "${VIRELTA_FILE_VERSION}"
!macro VERSION_TEXTS LANG COMPANY DESCRIPTION COPYRIGHT
    VIAddVersionKey /LANG=${LANG} "ProductName" "${VIRELTA_PRODUCT}"
    VIAddVersionKey /LANG=${LANG} "CompanyName" "${COMPANY}"
    VIAddVersionKey /LANG=${LANG} "FileDescription" "${DESCRIPTION}"
    VIAddVersionKey /LANG=${LANG} "LegalCopyright" "${COPYRIGHT}"
    VIAddVersionKey /LANG=${LANG} "FileVersion" "${VIRELTA_FILE_VERSION}"
    VIAddVersionKey /LANG=${LANG} "ProductVersion" "${VIRELTA_FILE_VERSION}"
    VIAddVersionKey /LANG=${LANG} "OriginalFilename" "${FILE_NAME}"
!macroend
!ifdef VIRELTA_UNINSTALLER_PASS
    !define FILE_NAME "${UNINSTALLER}"
    !insertmacro VERSION_TEXTS ${LANG_JAPANESE} "${VIRELTA_COMPANY_JA}" "${VIRELTA_UNINSTALLER_DESCRIPTION_JA}" "${VIRELTA_COPYRIGHT_JA}"
    !insertmacro VERSION_TEXTS ${LANG_ENGLISH} "${VIRELTA_COMPANY_EN}" "${VIRELTA_UNINSTALLER_DESCRIPTION_EN}" "${VIRELTA_COPYRIGHT_EN}"
!else
    !define FILE_NAME "${VIRELTA_OUTFILE_NAME}"
    !insertmacro VERSION_TEXTS ${LANG_JAPANESE} "${VIRELTA_COMPANY_JA}" "${VIRELTA_SETUP_DESCRIPTION_JA}" "${VIRELTA_COPYRIGHT_JA}"
    !insertmacro VERSION_TEXTS ${LANG_ENGLISH} "${VIRELTA_COMPANY_EN}" "${VIRELTA_SETUP_DESCRIPTION_EN}" "${VIRELTA_COPYRIGHT_EN}"
!endif

; Asks every copy of the gadget that runs from $INSTDIR to close, by the close message its
; window gets from any other program, so it saves its settings as at any close, and waits for
; it to end: its files can then be replaced or removed. A copy that does not end in time is
; left running, and the user is asked to close it (silently: the install fails).
!macro CLOSE_RUNNING_COPIES un
Function ${un}CloseRunningCopies
    ; $R0 window, $R1 its process id, $R2 the process, $R3 its program, $R4 result
    Push $R0
    Push $R1
    Push $R2
    Push $R3
    Push $R4
    StrCpy $R0 0
    ${Do}
        FindWindow $R0 "" "${WINDOW_CAPTION}" 0 $R0
        ${If} $R0 = 0
            ${Break}
        ${EndIf}
        System::Call 'user32::IsWindowVisible(p R0) i .R4'
        ${If} $R4 = 0
            ${Continue}
        ${EndIf}
        System::Call 'user32::GetWindowThreadProcessId(p R0, *i .R1)'
        System::Call 'kernel32::OpenProcess(i ${PROCESS_WAIT_AND_QUERY}, i 0, i R1) p .R2'
        ${If} $R2 = 0
            ${Continue}
        ${EndIf}
        System::Call 'kernel32::QueryFullProcessImageNameW(p R2, i 0, w .R3, *i ${NSIS_MAX_STRLEN}) i .R4'
        ${If} $R4 <> 0
        ${AndIf} $R3 == "$INSTDIR\${PROGRAM}"
            DetailPrint "$(Closing)"
            System::Call 'user32::PostMessageW(p R0, i ${WM_CLOSE}, p 0, p 0)'
            ${Do}
                System::Call 'kernel32::WaitForSingleObject(p R2, i ${CLOSE_WAIT_MS}) i .R4'
                ${If} $R4 = ${WAIT_OBJECT_0}
                    ${Break}
                ${EndIf}
                MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(StillRunning)" /SD IDCANCEL IDRETRY retry
                Abort "$(StillRunning)"
                retry:
            ${Loop}
            StrCpy $ClosedRunning 1
            ; The list of windows has changed: look again from the first.
            StrCpy $R0 0
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p R2)'
    ${Loop}
    Pop $R4
    Pop $R3
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_COPIES ""
!ifdef VIRELTA_UNINSTALLER_PASS
    !insertmacro CLOSE_RUNNING_COPIES "un."
!endif

Function SetTitle
    SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:$(^SetupCaption)"
FunctionEnd

; NSIS gives the folder it reads from InstallDirRegKey a trailing backslash, which the folder
; page shows and "$INSTDIR\${PROGRAM}" doubles; a drive's root keeps its own.
Function DropTrailingBackslash
    Push $0
    Push $1
    StrCpy $0 $INSTDIR 1 -1
    StrLen $1 $INSTDIR
    ${If} $0 == "\"
    ${AndIf} $1 > 3
        StrCpy $INSTDIR $INSTDIR -1
    ${EndIf}
    Pop $1
    Pop $0
FunctionEnd

Function DirectoryShow
    Call SetTitle
    Call DropTrailingBackslash
    FindWindow $0 "#32770" "" $HWNDPARENT
    ; IDC_DIR, the folder page's field
    GetDlgItem $1 $0 1019
    SendMessage $1 ${WM_SETTEXT} 0 "STR:$INSTDIR"
FunctionEnd

Function StartProgram
    ; The shortcuts start it in its own folder too.
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\${PROGRAM}"'
FunctionEnd

Section "!$(ProgramSection)" ProgramSection
    SectionIn RO
    Call CloseRunningCopies
!ifndef VIRELTA_UNINSTALLER_PASS
    !insertmacro VIRELTA_INSTALL_FILES
    SetOutPath "$INSTDIR"
    File "/oname=${UNINSTALLER}" "${VIRELTA_UNINSTALLER}"
!endif
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0 SW_SHOWNORMAL "" "$(ShortcutText)"
SectionEnd

Section /o "$(StartupSection)" StartupSection
    CreateDirectory "$SMSTARTUP"
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMSTARTUP\${SHORTCUT}" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0 SW_SHOWNORMAL "" "$(ShortcutText)"
SectionEnd

Section /o "$(DesktopSection)" DesktopSection
    SetOutPath "$INSTDIR"
    CreateShortcut "$DESKTOP\${SHORTCUT}" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0 SW_SHOWNORMAL "" "$(ShortcutText)"
SectionEnd

; Last, so the size counts every file.
Section "-Apps & features entry"
    ${IfNot} ${SectionIsSelected} ${StartupSection}
        Delete "$SMSTARTUP\${SHORTCUT}"
    ${EndIf}
    ${IfNot} ${SectionIsSelected} ${DesktopSection}
        Delete "$DESKTOP\${SHORTCUT}"
    ${EndIf}
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Virelta"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM},0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VIRELTA_VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${VIRELTA_COMPANY_EN}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    ; yyyymmdd, the day of this install, as Apps & features shows it.
    ${GetTime} "" "L" $0 $1 $2 $3 $4 $5 $6
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallDate" "$2$1$0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; Interactively the finish page offers the start; a silent upgrade brings back what it closed.
    ${If} ${Silent}
    ${AndIf} $ClosedRunning = 1
        Call StartProgram
    ${EndIf}
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${ProgramSection} "$(ProgramText)"
    !insertmacro MUI_DESCRIPTION_TEXT ${StartupSection} "$(StartupText)"
    !insertmacro MUI_DESCRIPTION_TEXT ${DesktopSection} "$(DesktopText)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; An optional shortcut is ticked when the last install left it there, or as the command line's
; OPTION=1|0 says.
!macro CHOOSE_SHORTCUT SECTION PATH OPTION
    ${If} ${FileExists} "${PATH}"
        !insertmacro SelectSection ${SECTION}
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "${OPTION}" $R1
    ${IfNot} ${Errors}
        ${If} $R1 == "1"
            !insertmacro SelectSection ${SECTION}
        ${Else}
            !insertmacro UnselectSection ${SECTION}
        ${EndIf}
    ${EndIf}
!macroend

Function .onInit
!ifdef VIRELTA_UNINSTALLER_PASS
    WriteUninstaller "$EXEDIR\${UNINSTALLER}"
    ; A Quit here ends it with code 2, which the build would take for a failure.
    SetErrorLevel 0
    Quit
!endif
    StrCpy $ClosedRunning 0
    StrCpy $NoSubCaption ""
    Call DropTrailingBackslash
    SetShellVarContext current
    ${GetParameters} $R0
    !insertmacro CHOOSE_SHORTCUT ${StartupSection} "$SMSTARTUP\${SHORTCUT}" "/STARTUP="
    !insertmacro CHOOSE_SHORTCUT ${DesktopSection} "$DESKTOP\${SHORTCUT}" "/DESKTOP="
FunctionEnd

!ifdef VIRELTA_UNINSTALLER_PASS
Section "!un.$(ProgramSection)" UnProgramSection
    SectionIn RO
    Call un.CloseRunningCopies
    Delete "$SMPROGRAMS\${SHORTCUT}"
    Delete "$SMSTARTUP\${SHORTCUT}"
    Delete "$DESKTOP\${SHORTCUT}"
    !insertmacro VIRELTA_UNINSTALL_FILES
    Delete "$INSTDIR\${UNINSTALLER}"
    ; Not /r: whatever the user put in the folder stays, and the folder with it.
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.$(SettingsSection)" UnSettingsSection
    DeleteRegKey HKCU "${SETTINGS_KEY}"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${UnProgramSection} "$(UnProgramText)"
    !insertmacro MUI_DESCRIPTION_TEXT ${UnSettingsSection} "$(SettingsText)"
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

Function un.ComponentsShow
    Call un.SetTitle
    FindWindow $0 "#32770" "" $HWNDPARENT
    ; IDC_SPACEREQUIRED of NSIS's components page
    GetDlgItem $1 $0 1023
    ShowWindow $1 ${SW_HIDE}
FunctionEnd

Function un.SetTitle
    SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:$(^UninstallCaption)"
FunctionEnd

Function un.onInit
    StrCpy $NoSubCaption ""
    SetShellVarContext current
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/REMOVESETTINGS=" $R1
    ${IfNot} ${Errors}
    ${AndIf} $R1 == "1"
        !insertmacro SelectSection ${UnSettingsSection}
    ${EndIf}
FunctionEnd
!endif
