#pragma once

// The main window's own settings: sections "Screen" and "Panel" of
// "tamberly.ini".

class TIniFile;

struct MainPanelSettings
{
    int Xposit = 100;
    int Yposit = 100;
    bool ListViewHotTrack = false;
    bool ShowPercents = true;
    bool FlatButtons = false;
    int ShowFreeSpaceIn = 1; // 0 B, 1 kB, 2 MB, 3 GB
    bool ShowSpeedBar = true;
    bool ShowStatusBar = true;
    bool AlwaysOnTop = false;
    bool AutoRefreshEnabled = true;

    // Missing keys give the defaults above; a unit outside 0..3 reads as 1.
    void Read(const TIniFile& ini);
    // Writes every key, in the order the file has always had them.
    void Write(TIniFile& ini) const;
};
