// The two configuration files outside the host's project: "GlobalConfiguration.xml" in a
// plug-in's data folder (default settings, editor size and mode) and "TwPluginConfiguration.xml"
// in the user's application-data folder (options shared by the whole family).
#pragma once

#include "foundation/string/string.h"
#include "xml/document_file.h"

class TwXMLItem;

// Both files are "utf-8" documents whose root is "Configuration"; values are attributes of the
// root except "DefaultSettings", a sub-element. Every change is a read-modify-write of the whole
// file: keys an operation does not touch stay as they were read. GUI thread; no lock guards the
// files, so of two writers at the same moment the last one wins.
inline constexpr const char* TwConfigurationRootName = "Configuration";
inline constexpr const char* TwGlobalConfigurationFileName = "GlobalConfiguration.xml";
inline constexpr const char* TwPluginConfigurationFileName = "TwPluginConfiguration.xml";
// The maker's folder inside the application-data folder, holding one data folder per module.
inline constexpr const char* TwMakerFolderName = "Tarvelwork";

// Keys of "GlobalConfiguration.xml".
inline constexpr const char* TwDefaultSettingsKey = "DefaultSettings";
inline constexpr const char* TwDefaultSizeKeyPrefix = "DefaultSize";
inline constexpr const char* TwEditorModeKey = "EditorMode";
// Keys of "TwPluginConfiguration.xml".
inline constexpr const char* TwSurroundKey = "Surround";
inline constexpr const char* TwConfirmationEnabledKey = "ConfirmationEnabled";
inline constexpr const char* TwOnlinePresetExchangeKey = "OnlinePresetExchange";

// Largest editor width or height, in pixels, that a stored default size may give.
inline constexpr int TwMaxDefaultEditorDimension = 16384;

// ---------------------------------------------------------------------------------------------
// Common reading and writing

// Loads the file into the item (LoadDocumentFile): a whole document replaces the item, root name
// included. A missing or damaged file names the item "Configuration" and leaves it otherwise as
// it was (callers pass an empty item, so every key reads as its default). A damaged file is
// reported, and the next save keeps it beside the new file as path + ".damaged". Never throws a
// file or parser failure.
TwDocumentFileState LoadConfigurationFile(const TwString& path, TwXMLItem& item);
// Names the item "Configuration" and writes it to the path (SaveDocumentFile: the folder is
// created, the write is atomic, a damaged file is kept). Write failures throw the file system's
// TwException.
void SaveConfigurationFile(const TwString& path, TwXMLItem& item);

// A key holding a decimal integer used as a boolean: true when the number is not 0. A missing
// key, or a value that does not begin with a decimal integer, gives the default. Numbers too
// large for any integer type still count as not 0.
bool ReadConfigurationFlag(const TwXMLItem& configuration, const TwString& key, bool defaultValue);
// The same without trimming: the value must begin with the integer, so " 1" gives the default.
bool ReadUntrimmedConfigurationFlag(const TwXMLItem& configuration, const TwString& key,
                                    bool defaultValue);
// Writes "1" or "0".
void WriteConfigurationFlag(TwXMLItem& configuration, const TwString& key, bool value);

// ---------------------------------------------------------------------------------------------
// GlobalConfiguration.xml

// <user application data>/Tarvelwork/<module name>. Throws "Could not retrieve system path."
// when the application-data folder cannot be found.
TwString GetModuleDataPath(const TwString& moduleName);
// The module's data folder joined with "GlobalConfiguration.xml".
TwString GetGlobalConfigurationPath(const TwString& dataPath);
// LoadConfigurationFile and SaveConfigurationFile for that file.
TwDocumentFileState LoadGlobalConfiguration(const TwString& path, TwXMLItem& item);
void SaveGlobalConfiguration(const TwString& path, TwXMLItem& item);

// "DefaultSize" followed by the plug-in's name without its units of code 32 or below.
TwString GetDefaultSizeKey(const TwString& pluginName);
// The stored default editor size "{0},{1}" (or "{0};{1}"). True, with width and height set, when
// the value holds two decimal integers from 0 to TwMaxDefaultEditorDimension and the width is
// above 0; otherwise false with both 0.
bool ReadDefaultEditorSize(const TwXMLItem& configuration, const TwString& pluginName, int& width,
                           int& height);
// Writes "{0},{1}", each value limited to 0 .. TwMaxDefaultEditorDimension.
void WriteDefaultEditorSize(TwXMLItem& configuration, const TwString& pluginName, int width,
                            int height);

// The name of the stored editor mode, trimmed; empty when there is none (the plug-in's default
// editor mode applies). Which names are valid is the plug-in runtime's business.
TwString ReadEditorModeName(const TwXMLItem& configuration);
void WriteEditorModeName(TwXMLItem& configuration, const TwString& modeName);

// Sets the text of the sub-element "DefaultSettings" (added when missing, emptied first) to the
// settings item written as an indented "utf-8" document, deflated at level 9, in upper-case
// hexadecimal.
void StoreDefaultSettings(TwXMLItem& configuration, const TwXMLItem& settings);
// Decodes "DefaultSettings" into the settings item: true when the sub-element exists and decodes
// to an XML element (a hexadecimal text of a plain document is accepted too). An element without
// text but with attributes or sub-items, as earlier versions wrote it, is taken as it stands. A
// text that does not decode, or an element with nothing at all, is reported and gives false with
// the settings item unchanged.
bool ReadDefaultSettings(const TwXMLItem& configuration, TwXMLItem& settings);

// ---------------------------------------------------------------------------------------------
// TwPluginConfiguration.xml

// The user's application-data folder joined with "TwPluginConfiguration.xml". Throws "Could not
// retrieve system path." when that folder cannot be found.
TwString GetPluginConfigurationPath();
// LoadConfigurationFile and SaveConfigurationFile for that file. Loading treats a missing
// application-data folder like a missing file.
TwDocumentFileState LoadPluginConfiguration(TwXMLItem& item);
void SavePluginConfiguration(TwXMLItem& item);

// "Surround" (default off): surround processing is offered to hosts after a restart.
bool LoadSurroundSetting();
void StoreSurroundSetting(bool enabled);
// "ConfirmationEnabled" (default on): the settings window's confirmation option.
bool LoadConfirmationEnabled();
void StoreConfirmationEnabled(bool enabled);
