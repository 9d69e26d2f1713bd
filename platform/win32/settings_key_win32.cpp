// The settings key on Windows: HKCU\Software\Korvessa\Veltrano, each setting
// a REG_DWORD, the data folder ("Path") a REG_SZ written by the installer
// (or a REG_EXPAND_SZ written by hand).
#include <windows.h>

#include <vector>

#include "platform/platform.h"

namespace platform {
namespace {

constexpr char kSettingsKey[] = "Software\\Korvessa\\Veltrano";

std::string errorText(LONG code) {
  char text[256] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(code), 0,
                 text, sizeof text, nullptr);
  std::string message = text;
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(code) : message;
}

std::string keyName() { return std::string("HKEY_CURRENT_USER\\") + kSettingsKey; }

// No value of ours comes near this; a larger one is read as of no known kind.
constexpr DWORD kLargestValue = 1 << 20;

// The text with its %NAME% references to the environment replaced.
std::string expanded(const std::string& text) {
  const DWORD needed = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
  if (needed == 0) return text;
  std::string out(needed, '\0');
  const DWORD written = ExpandEnvironmentStringsA(text.c_str(), out.data(), needed);
  if (written == 0 || written > needed) return text;
  out.resize(written - 1);  // without the terminator
  return out;
}

}  // namespace

bool hasSettingsKey() { return true; }

bool readSettingsKey(std::vector<SettingsKeyValue>& values, std::string& problem) {
  values.clear();
  HKEY key = nullptr;
  const LONG opened = RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key);
  if (opened == ERROR_FILE_NOT_FOUND) return true;
  if (opened != ERROR_SUCCESS) {
    problem = "cannot read the settings key " + keyName() + ": " + errorText(opened);
    return false;
  }
  // Values of any length are read whole: a Path may be long.
  std::vector<BYTE> data(1024);
  for (DWORD index = 0;; ++index) {
    char name[256];
    DWORD nameSize = sizeof name;
    DWORD type = 0;
    DWORD dataSize = static_cast<DWORD>(data.size());
    LONG read = RegEnumValueA(key, index, name, &nameSize, nullptr, &type, data.data(), &dataSize);
    if (read == ERROR_MORE_DATA && dataSize > data.size() && dataSize <= kLargestValue) {
      data.resize(dataSize);
      nameSize = sizeof name;
      read = RegEnumValueA(key, index, name, &nameSize, nullptr, &type, data.data(), &dataSize);
    }
    if (read == ERROR_NO_MORE_ITEMS) break;
    SettingsKeyValue value;
    if (read == ERROR_MORE_DATA) {
      // A name longer than any of ours, or a value far beyond any setting:
      // its name only when there is one, of no known kind.
      nameSize = sizeof name;
      if (RegEnumValueA(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        value.name.assign(name, nameSize);
        values.push_back(value);
      }
      continue;
    }
    if (read != ERROR_SUCCESS) {
      RegCloseKey(key);
      values.clear();
      problem = "cannot read the settings key " + keyName() + ": " + errorText(read);
      return false;
    }
    value.name.assign(name, nameSize);
    if (type == REG_DWORD && dataSize == sizeof(DWORD)) {
      value.type = SettingsKeyValue::Type::Number;
      CopyMemory(&value.number, data.data(), sizeof(DWORD));
    } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
      value.type = SettingsKeyValue::Type::Text;
      std::string text(reinterpret_cast<const char*>(data.data()), dataSize);
      const std::size_t end = text.find('\0');  // the stored terminator, when there is one
      value.text = text.substr(0, end);
      // A path written as "%ProgramFiles%\Veltrano" names the folder it expands to.
      if (type == REG_EXPAND_SZ) value.text = expanded(value.text);
    }
    values.push_back(value);
  }
  RegCloseKey(key);
  return true;
}

bool writeSettingsKey(const std::vector<SettingsKeyValue>& values, std::string& problem) {
  HKEY key = nullptr;
  const LONG made = RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_SET_VALUE, nullptr, &key, nullptr);
  if (made != ERROR_SUCCESS) {
    problem = "cannot save the settings to " + keyName() + ": " + errorText(made);
    return false;
  }
  LONG result = ERROR_SUCCESS;
  for (const SettingsKeyValue& value : values) {
    if (value.type == SettingsKeyValue::Type::Number) {
      const DWORD number = value.number;
      result = RegSetValueExA(key, value.name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                              sizeof number);
    } else if (value.type == SettingsKeyValue::Type::Text) {
      result = RegSetValueExA(key, value.name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                              static_cast<DWORD>(value.text.size() + 1));
    }
    if (result != ERROR_SUCCESS) break;
  }
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) {
    problem = "cannot save the settings to " + keyName() + ": " + errorText(result);
    return false;
  }
  return true;
}

}  // namespace platform
