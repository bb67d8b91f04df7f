/*
 * Tests the settings window against its ini file with gtest. Each test builds its own TestEnv, may
 * seed tamberly.ini at the emulated C:\Program path, creates the window, and then checks what the
 * controls show, which ones are enabled and what is written back. The helpers at the top convert
 * between a ConfigKey's stored text form and the control that displays it, and produce a
 * non-default value for every key, so the round-trip tests cover the whole key table. Scripted
 * message boxes, shell requests and file or folder dialogs take the place of user interaction.
 * Tests that reach the Config or MainForm pointers create the windows first.
 */
#include "ui/main/TConfig.h"

#include "core/ConfigKeys.h"
#include "core/IniFiles.h"
#include "core/Settings.h"
#include "platform/Autostart.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "tests/support/OpenFileScript.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/support/ui/ShellExecuteScript.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TMainForm.h"
#include "ui/shared/TColorBox.h"
#include "ui/shared/TmpTrayIcon.h"
#include "ui/shared/hh.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The Windows-form path of the program's ini inside the emulated environment; env.hostPath maps it
// to the real file when a test needs to delete or read it directly.
const QString kIni = "C:\\Program\\tamberly.ini";
// The per-user Run key that runValue reads; one failure case deletes this key so that storing the
// autostart command fails.
const QString kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Label for SCOPED_TRACE, so a failure inside a loop over the key table names its key, e.g.
// "Config / Auto Refresh Interval".
std::string trace(const ConfigKey& key)
{
    return std::string(key.section) + " / " + key.key;
}

// What a control of the settings window shows, in the file's text form; a
// radio group with no button checked shows "<none>".
QString shown(const TConfig& config, const ConfigKey& key)
{
    // A key with choices is a radio group: the buttons are scanned in table order and the first
    // checked one gives the stored text.
    if (!key.choices.empty()) {
        for (const ConfigChoice& choice : key.choices) {
            if (config.findChild<QRadioButton*>(choice.control)->isChecked()) {
                return choice.value;
            }
        }
        return "<none>";
    }
    // Any other key maps to one control, and its type decides how the value is turned into text,
    // so every comparison happens on the file's text form.
    QWidget* control = config.findChild<QWidget*>(key.control);
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        return box->isChecked() ? "1" : "0";
    }
    if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        return QString::number(spin->value());
    }
    if (auto* colors = qobject_cast<TColorBox*>(control)) {
        // The cast to a signed 32-bit value keeps the text in the form the ini stores; a stored
        // "-16777211" therefore compares as written instead of as a large unsigned number.
        return QString::number(static_cast<qint32>(colors->Selected()));
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // Combo boxes report their index, not their text: the CSV separator "," is "0" and ";" is
        // "1".
        return QString::number(combo->currentIndex());
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        return edit->text();
    }
    // An unknown control type records a non-fatal failure and returns an empty string, so the
    // caller's comparison also fails and shows the key.
    ADD_FAILURE() << "no control " << key.control;
    return {};
}

// Sets a control as a person would leave it.
void setShown(TConfig& config, const ConfigKey& key, const QString& value)
{
    // Every button whose choice value equals the text is checked; text that matches no choice
    // leaves the group unchanged.
    if (!key.choices.empty()) {
        for (const ConfigChoice& choice : key.choices) {
            if (value == choice.value) {
                config.findChild<QRadioButton*>(choice.control)->setChecked(true);
            }
        }
        return;
    }
    QWidget* control = config.findChild<QWidget*>(key.control);
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        // Any text other than "1" unchecks the box.
        box->setChecked(value == "1");
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        spin->setValue(value.toInt());
    } else if (auto* colors = qobject_cast<TColorBox*>(control)) {
        // The inverse of the signed cast in shown: toInt of "-16777211" cast back to quint32
        // restores the same 32-bit colour.
        colors->SetSelected(static_cast<quint32>(value.toInt()));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setCurrentIndex(value.toInt());
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(value);
    }
}

// A valid value of the key that is not its default.
QString otherValue(const ConfigKey& key)
{
    // The round-trip and cancel tests compare the controls against this value, so it must differ
    // from the default and also survive the control's range and parsing.
    const QString fallback = key.defaultValue;
    if (!key.choices.empty()) {
        // Picks the last choice unless that is the default, in which case it picks the first; a
        // group with one choice would give back the default.
        return fallback == key.choices.back().value ? key.choices.front().value : key.choices.back().value;
    }
    switch (key.type) {
    case ConfigType::Bool:
        return fallback == "1" ? "0" : "1";
    case ConfigType::Integer:
        // For example, a default of "10" gives "11"; the round trip only passes where default + 1
        // is still inside the control's range.
        return QString::number(fallback.toInt() + 1);
    case ConfigType::Colour:
        return "255"; // red
    case ConfigType::String:
        // The text carries a non-ASCII letter, so the round trip also checks that the file keeps
        // UTF-8 text intact; an empty default gets an absolute path, and any other default gets a
        // subfolder appended.
        return fallback.isEmpty() ? "D:\\Data\\Změna" : fallback + "\\změna";
    }
    // Reached only for a type that the switch does not list.
    return {};
}

// Writes one value for every key into the program's ini and then flushes it. A failed ASSERT here
// only returns from this helper, so the calling test goes on running.
void writeValues(const std::function<QString(const ConfigKey&)>& value)
{
    const auto ini = OpenProgramIni("tamberly.ini");
    for (const ConfigKey& key : ConfigKeys()) {
        WriteConfigValue(*ini, key, value(key));
    }
    ASSERT_TRUE(ini->UpdateFile());
}

// A missing control records a failure and counts as disabled; Qt's isEnabled is also false when a
// parent widget is disabled.
bool enabled(const TConfig& config, const char* name)
{
    const QWidget* control = config.findChild<QWidget*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control && control->isEnabled();
}

// QAbstractButton::click emits the same signals as a real click and does nothing on a disabled
// button; the browse test relies on that.
void click(TConfig& config, const char* name)
{
    auto* button = config.findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

// Returns "<absent>" when there is no value, so case tables can expect the removal as a plain
// string.
QString runValue()
{
    const auto value = platform::regReadValue(platform::RegRoot::CurrentUser, kRunKey, "Quorvelle");
    return value ? value->text : QString("<absent>");
}

// An unreadable or missing file gives empty bytes, so its text simply fails to match.
QByteArray fileBytes(const QString& hostPath)
{
    QFile file(hostPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Back-dates a file so that a later test can tell, from the modification time, whether a write
// touched it.
void ageFile(const QString& hostPath, const QDateTime& when)
{
    QFile file(hostPath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << hostPath.toStdString();
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// ---------------------------------------------------------------------------

TEST(Config, FreshStartShowsEveryDefault)
{
    // Adding drive D gives the main window's drive list two rows, so the check that only the first
    // row is selected means something.
    testsupport::TestEnv env;
    env.addDrive('D', 2, "USB");
    StartupWindows windows;
    for (const ConfigKey& key : ConfigKeys()) {
        SCOPED_TRACE(trace(key));
        // With no ini file, every control must show its key's default in text form.
        EXPECT_EQ(shown(*Config, key), QString(key.defaultValue));
    }
    EXPECT_TRUE(Config->RadioButton9->isChecked());
    EXPECT_TRUE(Config->RadioButton14->isChecked());
    EXPECT_TRUE(Config->RadioButton17->isChecked());
    EXPECT_TRUE(Config->rbDetailniInfo->isChecked());
    EXPECT_EQ(Config->ComboBox1->currentText(), "Bez akce - návrat zpět");
    // Colour boxes hold the RGB number and show a name for it, e.g. 0xC0DCC0 shows as
    // "MoneyGreen".
    EXPECT_EQ(Config->clbLichePozadi->Selected(), 0xC0DCC0u);
    EXPECT_EQ(Config->clbLichePozadi->currentText(), "MoneyGreen");
    EXPECT_EQ(Config->clbNesmazaneZaznamy->Selected(), 0xFFFF00u);
    EXPECT_EQ(Config->clbNesmazaneZaznamy->currentText(), "Aqua");
    EXPECT_EQ(Config->seDazovoRuziPieParts->value(), 10);
    EXPECT_EQ(Config->cbCSVSeparator->count(), 2);
    EXPECT_EQ(Config->cbCSVSeparator->currentText(), ",");
    EXPECT_EQ(Config->cbCSVSeparator->itemText(1), ";");
    // The refresh timer runs in milliseconds: 90000 is 90 seconds, the same 90 that an unreadable
    // stored interval falls back to.
    EXPECT_EQ(MainForm->trObnovaInformaci->interval(), 90000);
    EXPECT_TRUE(MainForm->trHodiny->isActive());
    EXPECT_EQ(Config->PageControl1->currentWidget(), Config->TabSheet1);
    EXPECT_EQ(Config->windowTitle(), "Quorvelle - [Možnosti]");

    ASSERT_EQ(MainForm->ListView->topLevelItemCount(), 2);
    EXPECT_TRUE(MainForm->ListView->topLevelItem(0)->isSelected());
    EXPECT_FALSE(MainForm->ListView->topLevelItem(1)->isSelected());
    // Only reading happens at start-up: the ini must still not exist afterwards.
    EXPECT_FALSE(env.exists(kIni)) << "reading writes nothing";
}

TEST(Config, CreationWithAnEmptyDriveListSelectsNothing)
{
    testsupport::TestEnv env;
    auto mainForm = std::make_unique<TMainForm>();
    // With the drive list emptied before the settings window is built, creating it must select no
    // row and must not fail.
    MainForm->ListView->clear();
    auto config = std::make_unique<TConfig>();
    EXPECT_TRUE(MainForm->ListView->selectedItems().isEmpty());
    config.reset();
}

TEST(Config, EveryKeyRoundTripsThroughTheControls)
{
    testsupport::TestEnv env;
    // Every key holds a non-default value, so a control that ignores the file would still show its
    // default and fail the check.
    writeValues(otherValue);
    TConfig config;
    for (const ConfigKey& key : ConfigKeys()) {
        SCOPED_TRACE(trace(key));
        EXPECT_EQ(shown(config, key), otherValue(key));
    }

    // Deleting the file makes WriteINIs create a new one, so the order of sections and keys
    // checked below comes from the writer and not from the seeded file.
    ASSERT_TRUE(QFile::remove(env.hostPath(kIni)));
    config.WriteINIs();
    const auto ini = OpenProgramIni("tamberly.ini");
    for (const ConfigKey& key : ConfigKeys()) {
        SCOPED_TRACE(trace(key));
        // Every key has to be written, including the ones whose value equals what a reader would
        // assume anyway.
        EXPECT_TRUE(ini->ValueExists(key.section, key.key));
        EXPECT_EQ(ReadConfigValue(*ini, key), otherValue(key));
    }
    // A new file has the sections and keys in the order they are stored.
    EXPECT_EQ(ini->ReadSections(), QStringList({"Config", "DetailInfo", "Quorveling", "Scan Tool", "Defrag Tool",
                                                "Defag Tool", "View", "DiskCleaner", "DazovoRuzi"}));
    // Within each section the keys must appear in key-table order; "Defrag Tool" and "Defag Tool"
    // are separate sections with their own keys.
    for (const QString& section : ini->ReadSections()) {
        QStringList keys;
        for (const ConfigKey& key : ConfigKeys()) {
            if (section == key.section) {
                keys << key.key;
            }
        }
        EXPECT_EQ(ini->ReadSection(section), keys) << section.toStdString();
    }
    // The raw text checks the CRLF line ends, a colour stored as a decimal number (255), and a
    // radio choice stored as its value text.
    const QString text = QString::fromUtf8(env.readFile(kIni));
    EXPECT_TRUE(text.contains("Color TwinsBg=255\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("DoubleClick on DirList do=Clean\r\n")) << text.toStdString();
}

TEST(Config, ValuesOutsideTheirRangeRead)
{
    struct Case
    {
        const char* section;
        const char* key;
        const char* stored;
        const char* shown;
    };
    // Each row gives a stored text and what the control must show. Index keys fall back to 0 when
    // out of range ("7", "-1"). Spin boxes clamp to their range ("0"→1, "10000"→9999, "3"→4,
    // "21"→20). Unparsable numbers give the default ("abc"→90). Unknown choice text checks no
    // button, and any 32-bit colour is kept.
    const Case cases[] = {
        {"Config", "Default wait action", "7", "0"},
        {"Config", "Default wait action", "-1", "0"},
        {"Config", "Default wait action", "3", "3"},
        {"Config", "Auto Refresh Interval", "0", "1"},
        {"Config", "Auto Refresh Interval", "10000", "9999"},
        {"Config", "Auto Refresh Interval", "abc", "90"},
        {"Config", "Show Tamber in", "7", "0"},
        {"Config", "Show Tamber in", "-1", "0"},
        {"Config", "DoubleClick on DirList do", "scan", "<none>"},
        {"Config", "DoubleClick on DirList do", "Explore", "Explore"},
        {"Defag Tool", "Defrag type", "9", "0"},
        {"Defag Tool", "Defrag shows", "-1", "0"},
        {"Scan Tool", "Use Internal", "abc", "1"},
        {"DiskCleaner", "CSVSeparator", "2", "0"},
        {"DiskCleaner", "Color TwinsBg", "1193046", "1193046"},
        {"DiskCleaner", "Color NonDeletedBg", "-16777211", "-16777211"},
        {"DazovoRuzi", "MaxPieSplit", "3", "4"},
        {"DazovoRuzi", "MaxPieSplit", "21", "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        // A fresh environment per case means each file holds only that one key, so every other key
        // reads its default.
        testsupport::TestEnv env;
        env.writeFile(kIni, QString("[%1]\r\n%2=%3\r\n").arg(c.section, c.key, c.stored).toUtf8());
        TConfig config;
        EXPECT_EQ(shown(config, *FindConfigKey(c.section, c.key)), QString(c.shown));
    }
}

TEST(Config, ATextLongerThanAnEditHoldsIsStoredWhole)
{
    testsupport::TestEnv env;
    // 40006 characters, more than QLineEdit's default maximum length of 32767, so text held only
    // in the edit would come back cut short.
    const QString params = QString(40000, 'p') + "/konec";
    env.writeFile(kIni, ("[Scan Tool]\r\nExternal Params=" + params + "\r\n").toUtf8());
    TConfig config;
    // No message box is expected while OK stores the settings.
    testsupport::MessageBoxScript none;
    // Calling the OK handler stores every setting; the full parameter text must still come back
    // from the file.
    config.BitBtn1Click();
    EXPECT_EQ(OpenProgramIni("tamberly.ini")->ReadString("Scan Tool", "External Params", {}), params);
}

TEST(Config, AWindows1250CommentLeavesTheUtf8ValuesAlone)
{
    testsupport::TestEnv env;
    const QByteArray path = QStringLiteral("DefaultPath=C:\\Dokumenty\\Účetnictví\\\r\n").toUtf8();
    const QByteArray comment = QByteArray("; upraveno ru\xE8n\xEC\r\n"); // "ručně" in Windows-1250
    // The file mixes a UTF-8 value line with a comment line in another encoding; only the value
    // may be decoded.
    env.writeFile(kIni, "[DazovoRuzi]\r\n" + path + comment);
    TConfig config;
    EXPECT_EQ(config.edDazovoRuziDefaultPath->text(), "C:\\Dokumenty\\Účetnictví\\");
    testsupport::MessageBoxScript none;
    config.BitBtn1Click();
    const QByteArray saved = env.readFile(kIni);
    // The saved file must begin with both lines byte for byte, so the writer keeps lines it does
    // not change exactly as they were.
    EXPECT_TRUE(saved.startsWith("[DazovoRuzi]\r\n" + path + comment)) << "both lines as they were";
    EXPECT_EQ(OpenProgramIni("tamberly.ini")->ReadString("DazovoRuzi", "DefaultPath", {}),
              "C:\\Dokumenty\\Účetnictví\\");
}

TEST(Config, UnknownDoubleClickValueIsStoredAsEmpty)
{
    testsupport::TestEnv env;
    // "scan" matches no choice, so the group shows no checked button.
    env.writeFile(kIni, "[Config]\r\nDoubleClick on DirList do=scan\r\n");
    TConfig config;
    config.WriteINIs();
    // The fallback "x" separates a stored empty value from a missing key.
    EXPECT_EQ(OpenProgramIni("tamberly.ini")->ReadString("Config", "DoubleClick on DirList do", "x"), "");
}

TEST(Config, StoredColourOutsideTheListIsKept)
{
    testsupport::TestEnv env;
    // 1193046 is 0x123456, which is not one of the listed colours.
    env.writeFile(kIni, "[DiskCleaner]\r\nColor TwinsBg=1193046\r\n");
    TConfig config;
    // An unlisted colour is shown as its hex number and written back unchanged.
    EXPECT_EQ(config.clbLichePozadi->currentText(), "$00123456");
    config.WriteINIs();
    EXPECT_EQ(OpenProgramIni("tamberly.ini")->ReadInteger("DiskCleaner", "Color TwinsBg", 0), 0x123456);
}

TEST(Config, EnablingRulesFollowTheClicks)
{
    testsupport::TestEnv env;
    TConfig config;
    // The first step checks the state right after showing, before any click.
    config.show();
    struct Step
    {
        const char* click; // null: the state after showing
        std::vector<const char*> on;
        std::vector<const char*> off;
    };
    // The steps run in order and their effects add up: each click changes the state that the later
    // steps check, so a pair of identical clicks (CheckBox33, CheckBox8, cbAutoRefresh) toggles a
    // rule off and back on.
    const Step steps[] = {
        {nullptr,
         {"Label13", "ComboBox1", "CheckBox2", "CheckBox10", "CheckBox32", "CheckBox30", "CheckBox31", "RadioButton14",
          "RadioButton18", "CheckBox3", "CheckBox6", "cbConfirmDeleteOfEveryFile", "cbSysTray_Fixed",
          "cbSysTray_RightClickDetails"},
         {"Edit1", "Button3", "Label3", "Edit5", "Label4", "Edit2", "CheckBox24", "Edit3", "Button4", "Label6", "Edit6",
          "Label8", "Edit4", "CheckBox25", "Label2", "seRefreshValue"}},
        {"CheckBox33", {}, {"Label13", "ComboBox1", "CheckBox2", "CheckBox10"}},
        {"CheckBox33", {"Label13", "ComboBox1", "CheckBox2", "CheckBox10"}, {}},
        {"CheckBox32", {"CheckBox31"}, {"CheckBox30"}},
        {"RadioButton6",
         {"Edit1", "Button3", "Label3", "Label7", "Edit5", "Label4", "Edit2", "CheckBox24"},
         {"CheckBox30", "CheckBox31", "CheckBox32"}},
        {"RadioButton5", {"CheckBox31", "CheckBox32"}, {"CheckBox30", "Edit1", "Button3", "Edit2", "CheckBox24"}},
        {"CheckBox32", {"CheckBox30"}, {}},
        {"RadioButton8",
         {"Edit3", "Button4", "Label6", "Label14", "Edit6", "Label8", "Edit4", "CheckBox25"},
         {"RadioButton14", "RadioButton15", "RadioButton16", "RadioButton17", "RadioButton18"}},
        {"RadioButton7", {"RadioButton14", "RadioButton18"}, {"Edit3", "Button4", "Edit4", "CheckBox25"}},
        {"CheckBox8", {}, {"CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"}},
        {"CheckBox8", {"CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"}, {}},
        {"cbAutoRefresh", {"Label2", "seRefreshValue"}, {}},
        {"cbAutoRefresh", {}, {"Label2", "seRefreshValue"}},
        {"cbSysTray_ShowFreeSpace",
         {},
         {"cbSysTray_Fixed", "cbSysTray_Removable", "cbSysTray_Remote", "cbSysTray_RightClickDetails"}},
        {"cbSysTray_ShowFreeSpace",
         {"cbSysTray_Fixed", "cbSysTray_Removable", "cbSysTray_Remote", "cbSysTray_RightClickDetails"},
         {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.click ? step.click : "shown");
        if (step.click) {
            click(config, step.click);
        }
        for (const char* name : step.on) {
            EXPECT_TRUE(enabled(config, name)) << name;
        }
        for (const char* name : step.off) {
            EXPECT_FALSE(enabled(config, name)) << name;
        }
    }

    // Skipping undeletable files unchecks the per-file confirmation and
    // disables it; turning it off enables the box and leaves it unchecked.
    click(config, "cbConfirmDeleteOfEveryFile");
    // The box starts unchecked, so the click above must have checked it; without that, the uncheck
    // check below would prove nothing.
    ASSERT_TRUE(config.cbConfirmDeleteOfEveryFile->isChecked());
    click(config, "cbAutoSkipUndeleteable");
    EXPECT_FALSE(config.cbConfirmDeleteOfEveryFile->isChecked());
    EXPECT_FALSE(config.cbConfirmDeleteOfEveryFile->isEnabled());
    click(config, "cbAutoSkipUndeleteable");
    EXPECT_FALSE(config.cbConfirmDeleteOfEveryFile->isChecked());
    EXPECT_TRUE(config.cbConfirmDeleteOfEveryFile->isEnabled());
}

TEST(Config, LoadingRunsTheRulesOfWhatItChanges)
{
    testsupport::TestEnv env;
    // Six values whose enabling rules take the non-default side; for example, "Use Internal=0" for
    // the scan tool enables its path edits.
    const QByteArray changed = "[Quorveling]\r\nWait for scandefrag terminations=0\r\n"
                               "[Scan Tool]\r\nUse Internal=0\r\nPreview only=1\r\n"
                               "[Defrag Tool]\r\nUse Internal=0\r\n"
                               "[DetailInfo]\r\nCount Only Selected=1\r\n"
                               "[View]\r\nSystrayQuickInfo=0\r\n"
                               "[DiskCleaner]\r\nSkip Undeletable Files=1\r\n";
    env.writeFile(kIni, changed);
    TConfig config;
    // With the changed file, the first list of controls is disabled and the second enabled; with
    // defaults loaded, the two lists swap.
    const auto expectLoaded = [&](bool changedFile) {
        for (const char* name : {"Label13", "ComboBox1", "CheckBox2", "CheckBox10", "CheckBox30", "CheckBox32",
                                 "RadioButton14", "RadioButton17", "CheckBox3", "CheckBox6", "cbSysTray_Fixed",
                                 "cbSysTray_RightClickDetails", "cbConfirmDeleteOfEveryFile"}) {
            EXPECT_EQ(enabled(config, name), !changedFile) << name;
        }
        for (const char* name : {"Edit1", "Edit2", "CheckBox24", "Edit3", "Edit4", "CheckBox25"}) {
            EXPECT_EQ(enabled(config, name), changedFile) << name;
        }
    };
    {
        SCOPED_TRACE("created from the changed file");
        expectLoaded(true);
    }

    // "Storno" reloads the file: loading the defaults runs the rules back.
    QFile::remove(env.hostPath(kIni));
    config.show();
    click(config, "BitBtn2");
    {
        SCOPED_TRACE("reloaded from no file");
        expectLoaded(false);
    }

    // The wait rule runs on every load, even when the box does not change.
    config.Label13->setEnabled(false);
    config.ReadINIs();
    EXPECT_TRUE(config.Label13->isEnabled());
}

TEST(Config, StornoCloseBoxAndEscapeRestoreEveryControlFromTheFile)
{
    enum class Way { Storno, CloseBox, Escape };
    // Storno, the close box and Escape must each drop the edits, reload every control from the
    // file and store nothing.
    for (const Way way : {Way::Storno, Way::CloseBox, Way::Escape}) {
        SCOPED_TRACE(static_cast<int>(way));
        testsupport::TestEnv env;
        // The file holds non-default values, while setShown below puts defaults into the controls,
        // so any control that is not reloaded shows up as a mismatch.
        writeValues(otherValue);
        const QByteArray before = env.readFile(kIni);
        TConfig config;
        config.show();
        for (const ConfigKey& key : ConfigKeys()) {
            // setShown changes the controls directly, as a person would, without storing anything.
            setShown(config, key, key.defaultValue);
        }
        switch (way) {
        case Way::Storno:
            click(config, "BitBtn2");
            break;
        case Way::CloseBox:
            config.close();
            break;
        case Way::Escape:
            QTest::keyClick(&config, Qt::Key_Escape);
            break;
        }
        EXPECT_FALSE(config.isVisible());
        EXPECT_EQ(config.result(), 2);
        for (const ConfigKey& key : ConfigKeys()) {
            SCOPED_TRACE(trace(key));
            EXPECT_EQ(shown(config, key), otherValue(key));
        }
        // The file bytes are compared in full, so even a rewrite with the same values would fail.
        EXPECT_EQ(env.readFile(kIni), before) << "nothing is stored";
    }
}

// The other windows read the settings object: the file's values from the
// start, whether or not the window was ever opened, and afterwards only what
// OK stored.
TEST(Config, OtherWindowsSeeTheFileAndThenOnlyWhatOkStored)
{
    testsupport::TestEnv env;
    // Three non-default values that the settings object must hold before the window is ever
    // opened.
    env.writeFile(kIni, "[DiskCleaner]\r\nResize columns=0\r\nCSVSeparator=1\r\n"
                        "[DazovoRuzi]\r\nMaxPieSplit=6\r\n");
    StartupWindows windows;
    EXPECT_FALSE(settings().flag(Setting::ResizeColumns));
    EXPECT_EQ(settings().number(Setting::CsvSeparator), 1);
    EXPECT_EQ(settings().number(Setting::DazovoRuziMaxPieSplit), 6);

    // The window shows what the object holds when it opens.
    settings().setFlag(Setting::AutoSelectResults, true);
    // The flag was set on the object after start-up; the window must pick it up when it opens, not
    // only at creation.
    Config->show();
    EXPECT_TRUE(Config->CheckBox14->isChecked());

    Config->CheckBox15->setChecked(true);
    Config->seDazovoRuziPieParts->setValue(12);
    Config->rbAnalyzovat->setChecked(true);
    Config->RadioButton10->setChecked(true);
    // Control changes stay in the window until OK; Escape below must drop them, including the
    // radio choices.
    EXPECT_FALSE(settings().flag(Setting::ResizeColumns)) << "not while the window is open";
    QTest::keyClick(Config, Qt::Key_Escape);
    // Hiding the window re-applies the stored taskbar choice, not the one dropped.
    EXPECT_TRUE(MainForm->ApplicationWindowShown());
    EXPECT_FALSE(MainForm->TrayIconActive());
    EXPECT_FALSE(settings().flag(Setting::ResizeColumns));
    EXPECT_EQ(settings().number(Setting::DazovoRuziMaxPieSplit), 6);
    // The double-click choice goes back to DetailInfo, the default, because Analyze was never
    // stored.
    EXPECT_EQ(settings().text(Setting::DoubleClickAction), DoubleClickAction::DetailInfo);
    EXPECT_TRUE(Config->rbDetailniInfo->isChecked());

    // The same edits again, this time stored with OK, so the object must follow them.
    Config->show();
    Config->CheckBox15->setChecked(true);
    Config->seDazovoRuziPieParts->setValue(12);
    Config->rbAnalyzovat->setChecked(true);
    testsupport::MessageBoxScript none;
    click(*Config, "BitBtn1");
    EXPECT_TRUE(settings().flag(Setting::ResizeColumns));
    EXPECT_EQ(settings().number(Setting::DazovoRuziMaxPieSplit), 12);
    EXPECT_EQ(settings().text(Setting::DoubleClickAction), DoubleClickAction::Analyze);
}

TEST(Config, OkStoresAndTheMainWindowFollows)
{
    testsupport::TestEnv env;
    StartupWindows windows;
    // By default the tray icon's popup is the details menu.
    EXPECT_EQ(MainForm->tiQuorvel->PopupMenu(), MainForm->pmSysTrayDetailsMenu);

    Config->show();
    ASSERT_TRUE(Config->cbAutoRefresh->isChecked()) << "the box follows the main menu's item";
    // 45 seconds; after OK the timer interval must read 45000 ms.
    Config->seRefreshValue->setValue(45);
    // Unchecking auto refresh must stop the main window's timer and uncheck its menu item once
    // stored.
    click(*Config, "cbAutoRefresh");
    click(*Config, "RadioButton10");
    click(*Config, "CheckBox29");
    click(*Config, "cbCloseMinimizes");
    // Unticking right-click details switches the tray popup from the details menu to the program
    // menu.
    click(*Config, "cbSysTray_RightClickDetails");
    click(*Config, "BitBtn1");

    EXPECT_FALSE(Config->isVisible());
    EXPECT_EQ(Config->result(), 1);
    const auto ini = OpenProgramIni("tamberly.ini");
    EXPECT_EQ(ini->ReadInteger("Config", "Auto Refresh Interval", 0), 45);
    EXPECT_EQ(ini->ReadInteger("Config", "Show Tamber in", 0), 1);
    EXPECT_TRUE(ini->ReadBool("Config", "Confirm close", false));
    EXPECT_TRUE(ini->ReadBool("Config", "Close minimizes", false));
    EXPECT_FALSE(ini->ReadBool("View", "SystrayQuickInfo RightClickDetails", true));
    EXPECT_FALSE(MainForm->mmAutoRefresh->isChecked());
    EXPECT_FALSE(MainForm->trObnovaInformaci->isActive());
    EXPECT_EQ(MainForm->trObnovaInformaci->interval(), 45000);
    EXPECT_EQ(MainForm->tiQuorvel->PopupMenu(), MainForm->pmQuorvelMenu);
    EXPECT_TRUE(MainForm->TrayIconActive()) << "hiding the window re-applies the tray choice";

    // The controls keep what was stored while the window is hidden.
    EXPECT_TRUE(Config->RadioButton10->isChecked());
    EXPECT_TRUE(Config->cbCloseMinimizes->isChecked());

    // Checking the box again and storing restarts the timer and checks the menu item.
    Config->show();
    click(*Config, "cbAutoRefresh");
    click(*Config, "BitBtn1");
    EXPECT_TRUE(MainForm->mmAutoRefresh->isChecked());
    EXPECT_TRUE(MainForm->trObnovaInformaci->isActive());
}

TEST(Config, StartWithTheSystemWritesAndRemovesTheRunValueAndItsEntry)
{
    testsupport::TestEnv env;
    TConfig config;
    const QString program = platform::programFile();
    const QString entry = platform::autostartEntryPath("Quorvelle");
    EXPECT_EQ(runValue(), "<absent>");

    struct Case
    {
        bool run;
        const char* cleaningBox; // a start-up cleaning box to tick, or null
        QString value;
        QString execEnd;
    };
    // The Run value is the quoted program path followed by switches: /m when run-on-startup is
    // set, /i when a start-up cleaning box is ticked, and "/m /i" for both. With neither, the
    // value and the autostart entry are both removed. The value is written for /i alone even
    // though the ini flag stays false.
    const Case cases[] = {
        {true, nullptr, "\"" + program + "\" /m", " /m"},
        {false, "cbStartupCleanIEHistory", "\"" + program + "\" /i", " /i"},
        {true, "cbStartupCleanFFFormHistory", "\"" + program + "\" /m /i", " /m /i"},
        {false, nullptr, "<absent>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        config.show();
        // Every start-up cleaning box is unticked except the case's one; a null name ticks none.
        for (QCheckBox* box : config.findChildren<QCheckBox*>()) {
            if (box->objectName().startsWith("cbStartupClean")) {
                box->setChecked(box->objectName() == QLatin1String(c.cleaningBox));
            }
        }
        config.cbRunOnStartup->setChecked(c.run);
        click(config, "BitBtn1");
        EXPECT_EQ(runValue(), c.value);
        EXPECT_EQ(OpenProgramIni("tamberly.ini")->ReadBool("Config", "Run Tamber On StartUp", !c.run), c.run);
        if (c.execEnd.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(entry));
        } else {
            const QString text = QString::fromUtf8(fileBytes(entry));
            // The entry's Exec line must end with the same switches as the Run value.
            EXPECT_TRUE(
                text.contains(QRegularExpression("\nExec=[^\n]*" + QRegularExpression::escape(c.execEnd) + "\n")))
                << text.toStdString();
        }
    }
}

TEST(Config, NothingIsWrittenWhenTheStartDidNotChange)
{
    testsupport::TestEnv env;
    TConfig config;
    // The emulated registry is a file under the environment's prefix, so its modification time
    // shows whether anything was written to the store.
    const QString registry = env.prefix() + "/registry.ini";
    const QString entry = platform::autostartEntryPath("Quorvelle");
    const QDateTime old = QDateTime::currentDateTime().addDays(-2);

    // Off and off: the store is not touched.
    config.WriteINIs();
    // The first write stored "off" over "off"; after back-dating, a second identical write must
    // leave the time as it was.
    ageFile(registry, old);
    config.WriteINIs();
    EXPECT_EQ(QFileInfo(registry).lastModified(), old);

    config.cbRunOnStartup->setChecked(true);
    config.WriteINIs();
    // Turning the option on must write the store.
    EXPECT_NE(QFileInfo(registry).lastModified(), old);
    ageFile(registry, old);
    ageFile(entry, old);
    // The same "on" state again must touch neither the registry file nor the autostart entry.
    config.WriteINIs();
    EXPECT_EQ(QFileInfo(registry).lastModified(), old);
    EXPECT_EQ(QFileInfo(entry).lastModified(), old);

    // A lost entry comes back although the Run value is unchanged.
    QFile::remove(entry);
    config.WriteINIs();
    EXPECT_TRUE(QFileInfo::exists(entry));
    // The entry is written again without a new write to the registry.
    EXPECT_EQ(QFileInfo(registry).lastModified(), old);
}

TEST(Config, FailedStartRegistrationShowsItsBoxAndTheRestIsStored)
{
    enum class Failure { MissingRunKey, BlockedAutostartFolder };
    for (const Failure failure : {Failure::MissingRunKey, Failure::BlockedAutostartFolder}) {
        SCOPED_TRACE(static_cast<int>(failure));
        testsupport::TestEnv env;
        TConfig config;
        if (failure == Failure::MissingRunKey) {
            // Without the Run key, writing the Run value fails.
            ASSERT_TRUE(platform::regDeleteKey(platform::RegRoot::CurrentUser, kRunKey));
        } else {
            // A plain file where the autostart folder belongs stops the entry from being created.
            QFile blocker(platform::autostartFolder()); // a file where the folder belongs
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        config.show();
        click(config, "cbRunOnStartup");
        click(config, "CheckBox29");
        click(config, "cbCloseMinimizes");
        testsupport::MessageBoxScript boxes;
        // Exactly one error box with this text is expected when OK is pressed.
        boxes.expect("Nepodařilo se zapsat / zrušit informace nutné pro spuštění Quorvelleu při startu Windows.");
        click(config, "BitBtn1");
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].caption, "Chyba");
        EXPECT_EQ(boxes.shown()[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
        // The failure does not stop the dialog from being accepted or the box from staying
        // checked.
        EXPECT_EQ(config.result(), 1);
        EXPECT_TRUE(config.cbRunOnStartup->isChecked());
        const auto ini = OpenProgramIni("tamberly.ini");
        // Everything else is still stored, including a key that nobody touched, so the whole file
        // was written despite the failed registration.
        EXPECT_TRUE(ini->ReadBool("Config", "Run Tamber On StartUp", false));
        EXPECT_TRUE(ini->ReadBool("Config", "Confirm close", false));
        EXPECT_TRUE(ini->ReadBool("Config", "Close minimizes", false));
        EXPECT_TRUE(ini->ValueExists("DazovoRuzi", "DefaultGraphics"));
    }
}

TEST(Config, HelpShowsTheTopicOfThePageInView)
{
    testsupport::TestEnv env;
    testsupport::ShellExecuteScript desktop;
    // A help file must exist in the program folder before help can be opened.
    env.writeFile("C:\\Program\\tamberly.chm", "help");
    hhInitialization();
    TConfig config;
    config.show();
    // Tab page and the help topic its help button must request, in tab order.
    const std::pair<QWidget*, const char*> pages[] = {
        {config.TabSheet1, "/konfigurace/defaults.htm"},   {config.TabSheet4, "/konfigurace/scandisk.htm"},
        {config.TabSheet8, "/konfigurace/defrag.htm"},     {config.TabSheet5, "/konfigurace/display.htm"},
        {config.TabSheet3, "/konfigurace/diskclean.htm"},  {config.TabSheet6, "/konfigurace/ieclean.htm"},
        {config.TabSheet7, "/konfigurace/dazovoruzi.htm"},
    };
    ASSERT_EQ(config.PageControl1->count(), 7);
    for (int i = 0; i < 7; ++i) {
        // The table depends on the tab order, so the order is checked before each page is used.
        EXPECT_EQ(config.PageControl1->widget(i), pages[i].first) << "tab order";
        config.PageControl1->setCurrentWidget(pages[i].first);
        click(config, "BitBtn3");
        ASSERT_EQ(desktop.requests().size(), i + 1);
        // Each press becomes one shell request: the help file as target and the topic path as
        // parameter.
        EXPECT_EQ(desktop.requests()[i].target, platform::programFolder() + "tamberly.chm");
        EXPECT_EQ(desktop.requests()[i].parameters, pages[i].second);
    }
    EXPECT_TRUE(config.isVisible()) << "help leaves the window open";
    hhFinalization();
}

TEST(Config, BrowseButtonsFillTheirBoxesAndCancelKeepsThem)
{
    testsupport::TestEnv env;
    TConfig config;
    config.show();
    {
        testsupport::OpenFileScript files;
        // Answers are used in order; a request after the last answer is cancelled, which the third
        // press below relies on.
        files.answer("C:\\Tools\\chk.exe").answer("D:\\Tools\\defrag tool.exe");
        // The internal tool is selected at first, so this button is disabled and the press makes
        // no request.
        click(config, "Button3");
        EXPECT_TRUE(files.requests().isEmpty()) << "disabled while the system's tool is chosen";
        // Selecting the external tools enables both browse buttons.
        click(config, "RadioButton6");
        click(config, "RadioButton8");
        click(config, "Button3");
        click(config, "Button4");
        EXPECT_EQ(config.Edit1->text(), "C:\\Tools\\chk.exe");
        EXPECT_EQ(config.Edit3->text(), "D:\\Tools\\defrag tool.exe");
        click(config, "Button3");
        EXPECT_EQ(config.Edit1->text(), "C:\\Tools\\chk.exe") << "a cancelled dialog changes nothing";
        // Three requests: two answered and one cancelled; the first click made none.
        ASSERT_EQ(files.requests().size(), 3);
        EXPECT_EQ(files.requests()[0].title, "Nalistování externího scanovacího programu...");
        EXPECT_EQ(files.requests()[1].title, "Nalistování externího defragmentovacího programu...");
        for (const platform::OpenFileRequest& request : files.requests()) {
            EXPECT_EQ(request.filter, "Spustitelná aplikace (*.exe)|*.exe");
            EXPECT_EQ(request.defaultExt, "*.exe");
            EXPECT_TRUE(request.fileName.isEmpty());
            // Each request asks for an existing .exe with no preset file name.
            EXPECT_TRUE(request.pathMustExist && request.fileMustExist);
        }
    }
    {
        testsupport::FolderBrowserScript folders;
        // One answer: the second browse is cancelled and must keep "C:\Data".
        folders.answer("C:\\Data");
        click(config, "btnDazovoRuziBrowsePath");
        EXPECT_EQ(config.edDazovoRuziDefaultPath->text(), "C:\\Data");
        click(config, "btnDazovoRuziBrowsePath");
        EXPECT_EQ(config.edDazovoRuziDefaultPath->text(), "C:\\Data");
        EXPECT_EQ(folders.asked(), 2);
    }
}

TEST(Config, EnterInTheRefreshIntervalShowsTheExampleCommandLines)
{
    testsupport::TestEnv env;
    TConfig config;
    config.show();
    // The example takes only the file name of the program, "chk.exe", not its folder; the lines
    // are separated by bare "\r".
    config.Edit1->setText("C:\\Tools\\Check It\\chk.exe");
    config.Edit5->setText("/n");
    config.Edit2->setText("/all");
    const QString selected = "Příkaz pro vybrané jednotky:\r  chk.exe C: D: /n\r\r";
    const QString note = "\r\rPozn.: Jednotky C: a D: jsou zde uvedeny pouze jako příklad.";
    for (const bool letters : {false, true}) {
        // CheckBox24 adds the example drive letters to the all-drives line as well; the
        // selected-drives line always has them.
        config.CheckBox24->setChecked(letters);
        testsupport::MessageBoxScript boxes;
        boxes.expect("Příkaz pro vybrané jednotky:");
        // Enter in the refresh-interval spin box shows the example command lines instead of
        // accepting the dialog.
        QTest::keyClick(config.seRefreshValue, Qt::Key_Return);
        ASSERT_EQ(boxes.shown().size(), 1);
        const QString all = letters ? "chk.exe C: D: /n /all" : "chk.exe /n /all";
        EXPECT_EQ(boxes.shown()[0].text, selected + "Příkaz pro všechny jednotky:\r  " + all + note);
        EXPECT_EQ(boxes.shown()[0].caption, "Informace");
        EXPECT_EQ(boxes.shown()[0].flags & platform::MB_ICONMASK, platform::MB_ICONINFORMATION);
        EXPECT_TRUE(config.isVisible()) << "Enter does not press OK here";
    }
}

} // namespace
