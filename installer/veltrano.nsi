; The Windows installer of Veltrano, made by makensis in the cross build
; (cmake/windows.cmake): BUILD is the build folder (the stripped programs in
; its installer/ folder), OUTFILE the installer, VERSION the program's
; version. It installs the saver, its content and the archive tool into
; Program Files\Veltrano, writes the data folder as the Path setting, offers
; to make Veltrano the current screen saver, and registers an uninstaller
; that takes all of it away again. /S installs silently with the offer taken.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define SETTINGS_KEY "Software\Korvessa\Veltrano"
!define DESKTOP_KEY "Control Panel\Desktop"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Veltrano"

Name "Veltrano"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Veltrano"
RequestExecutionLevel admin

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Veltrano" SectionProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${BUILD}/installer/veltrano.scr"
  File "${BUILD}/installer/veltrano-rar.exe"
  File "${BUILD}/share/veltrano/data.rar"
  WriteRegStr HKCU "${SETTINGS_KEY}" "Path" "$INSTDIR"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Veltrano"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Korvessa"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Make Veltrano the current screen saver" SectionCurrentSaver
  ; The desktop names its saver by the short form of the path.
  GetFullPathName /SHORT $0 "$INSTDIR\veltrano.scr"
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$0"
SectionEnd

Section "Uninstall"
  ; The desktop forgets the saver only when it is this one.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  GetFullPathName /SHORT $1 "$INSTDIR\veltrano.scr"
  ${If} $0 == $1
  ${OrIf} $0 == "$INSTDIR\veltrano.scr"
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${EndIf}
  Delete "$INSTDIR\veltrano.scr"
  Delete "$INSTDIR\veltrano-rar.exe"
  Delete "$INSTDIR\data.rar"
  ; Pictures an earlier version installed beside the program; they are
  ; resources of veltrano.scr now.
  Delete "$INSTDIR\dialog.png"
  Delete "$INSTDIR\preview.png"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Korvessa"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
