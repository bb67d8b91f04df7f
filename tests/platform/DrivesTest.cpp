/*
 * Tests how drive letters map to host folders and what each drive reports. Mappings come from host
 * settings that TestEnv controls, from explicit mapDrive calls, and, with ScanMounts on, from a
 * mount table whose path is a host setting. Mounts are classified and added in table order with
 * letters kept across rescans. The queries driveType, diskSpace, volumeInformation and
 * logicalDrives are checked against statvfs and the sandbox. Later tests cover volume serials and
 * labels, and how a hung call on one drive's root is refused without blocking other drives.
 * MockClock drives the rescan and hold times.
 */
#include "platform/Drives.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/MountTable.h"
#include "platform/Paths.h"
#include "platform/TimedCall.h"
#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include <sys/statvfs.h>

using namespace platform;

namespace {

// Truncates, so a second call replaces the table instead of extending it. A failed open ends only
// this helper, not the test.
void writeMountTable(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

TEST(DefaultDriveMap, RootIsFixedDriveCWithStatvfsNumbers)
{
    testsupport::TestEnv env;
    // Without a host.ini the platform writes the defaults: "/" as C: and the
    // host's real mounts after it.
    ASSERT_TRUE(QFile::remove(env.prefix() + "/host.ini"));
    Host::reload();
    const QList<DriveMapping> drives = mappedDrives();
    ASSERT_FALSE(drives.isEmpty());
    EXPECT_EQ(drives.first().letter, QChar('C'));
    EXPECT_EQ(drives.first().hostRoot, "/");
    EXPECT_EQ(Host::value("Host", "ScanMounts"), "1");
    EXPECT_EQ(driveType("C:\\"), DriveFixed);
    // Bit n of logicalDrives() stands for letter 'A' + n, so bit 2 is C.
    EXPECT_TRUE(logicalDrives() & (1u << 2));

    // Free space moves while other programs write: it must match statvfs on
    // one of the tries where it held still.
    bool matched = false;
    DiskSpace space;
    struct statvfs before
    {
    }, after{};
    // Up to 50 tries. statvfs is read before and after each diskSpace call, and a try counts only
    // if the free counts did not move between them. Total size is stable, so it must match on
    // every try.
    for (int attempt = 0; attempt < 50 && !matched; ++attempt) {
        ASSERT_EQ(::statvfs("/", &before), 0);
        ASSERT_TRUE(diskSpace("C:\\", space));
        ASSERT_EQ(::statvfs("/", &after), 0);
        // Block counts are in units of f_frsize; for example 1000 blocks of 4096 bytes give
        // 4096000 bytes.
        const qint64 unit = static_cast<qint64>(before.f_frsize);
        ASSERT_EQ(space.totalBytes, static_cast<qint64>(before.f_blocks) * unit);
        matched = before.f_bavail == after.f_bavail && before.f_bfree == after.f_bfree &&
                  space.freeBytesAvailable == static_cast<qint64>(before.f_bavail) * unit &&
                  space.totalFreeBytes == static_cast<qint64>(before.f_bfree) * unit;
    }
    EXPECT_TRUE(matched) << "free " << space.freeBytesAvailable << " of " << space.totalFreeBytes << ", statvfs "
                         << before.f_bavail * before.f_frsize << " of " << before.f_bfree * before.f_frsize;
}

TEST(DriveTypes, FromOverridesAndTheMountTable)
{
    testsupport::TestEnv env;
    const QString r = env.root();
    for (const char* sub : {"/net", "/net/share", "/cd", "/disk", "/ram", "/gone"}) {
        QDir().mkpath(r + sub);
    }
    // %1 becomes the sandbox root. /dev/nonexistent1 needs no real device: the filesystem type
    // alone decides that F is fixed.
    writeMountTable(r + "/mounts", QStringLiteral("/dev/vda / ext4 rw 0 0\n"
                                                  "server:/export %1/net nfs4 rw 0 0\n"
                                                  "/dev/sr0 %1/cd iso9660 ro 0 0\n"
                                                  "/dev/nonexistent1 %1/disk ext4 rw 0 0\n")
                                       .arg(r));
    env.setHostValue("Host", "MountTable", r + "/mounts");
    ASSERT_TRUE(mapDrive('D', r + "/net"));
    ASSERT_TRUE(mapDrive('E', r + "/cd"));
    ASSERT_TRUE(mapDrive('F', r + "/disk"));
    ASSERT_TRUE(mapDrive('G', r + "/net/share")); // a folder inside a mount has the mount's type
    // A mapping to a folder that does not exist is expected to report no root folder.
    ASSERT_TRUE(mapDrive('H', r + "/missing"));
    ASSERT_TRUE(mapDrive('I', r + "/ram", DriveRamDisk));
    ASSERT_TRUE(mapDrive('K', r + "/gone"));
    // Marking K as brought in by a mount makes it vanish once no table entry holds its folder;
    // /gone is not in the table.
    Host::setValue("Drive K", "AutoMount", "1"); // brought in by a mount that is gone
    // An explicit type is kept even for a missing folder, so L reads as a CD drive that is not
    // ready.
    ASSERT_TRUE(mapDrive('L', r + "/missing", DriveCdRom));
    {
        QFile file(r + "/image.iso");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(mapDrive('M', r + "/image.iso", DriveCdRom)); // a file, not a folder

    struct Case
    {
        QString root;
        int type;
    };
    // Lowercase "d:" and a forward slash in "E:/" name the same roots. "D:\\x" is not a root at
    // all. J and A are never mapped, and K has lost its mount.
    const Case cases[] = {
        {"D:\\", DriveRemote},    {"d:", DriveRemote},      {"E:/", DriveCdRom},      {"F:\\", DriveFixed},
        {"G:\\", DriveRemote},    {"H:\\", DriveNoRootDir}, {"I:\\", DriveRamDisk},   {"J:\\", DriveNoRootDir},
        {"K:\\", DriveNoRootDir}, {"L:\\", DriveCdRom},     {"A:\\", DriveNoRootDir}, {"D:\\x", DriveNoRootDir},
        {"C:\\", DriveFixed}, // the sandbox's own override
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.root.toStdString());
        EXPECT_EQ(driveType(t.root), t.type);
    }
    // A drive whose media is missing is present but not ready.
    DiskSpace space;
    // On failure diskSpace sets the not-ready error and leaves totalBytes at -1.
    EXPECT_FALSE(diskSpace("L:\\", space));
    EXPECT_EQ(lastError(), ErrorNotReady);
    EXPECT_EQ(space.totalBytes, -1);
    EXPECT_FALSE(diskSpace("J:\\", space));
    // A drive mapped to a file, whatever its type, is not ready.
    EXPECT_EQ(driveType("M:\\"), DriveCdRom);
    EXPECT_FALSE(diskSpace("M:\\", space));
    EXPECT_EQ(lastError(), ErrorNotReady);
    VolumeInfo volume;
    EXPECT_FALSE(volumeInformation("M:\\", volume));

    // H, whose folder is missing, still counts as present, while J (never mapped) and K (mount
    // gone) do not.
    const quint32 bits = logicalDrives();
    for (QChar letter : QString("CDEFGHILM")) {
        EXPECT_TRUE(bits & (1u << (letter.unicode() - 'A'))) << letter.toLatin1();
    }
    EXPECT_FALSE(bits & (1u << ('J' - 'A')));
    EXPECT_FALSE(bits & (1u << ('K' - 'A')));
}

// Each case gives device, mount point, type and options. Root, pseudo and memory filesystems,
// overlays, loop devices, /boot/efi, per-user runtime mounts and gvfs are not drives. Media paths
// are removable, network and sshfs types are remote, iso9660 and udf are CD drives, and zfs is
// fixed.
TEST(DriveTypes, MountClassification)
{
    struct Case
    {
        MountEntry mount;
        bool isDrive;
        int type;
    };
    const Case cases[] = {
        {{"/dev/sda3", "/home", "ext4", {}}, true, DriveFixed},
        {{"/dev/sda1", "/", "ext4", {}}, false, DriveFixed},
        {{"proc", "/proc", "proc", {}}, false, DriveFixed},
        {{"cgroup", "/sys/fs/cgroup/cpu", "cgroup", {}}, false, DriveFixed},
        {{"devtmpfs", "/dev", "devtmpfs", {}}, false, DriveFixed},
        {{"tmpfs", "/mnt/t", "tmpfs", {}}, false, DriveFixed},
        {{"overlay", "/mnt/o", "overlay", {}}, false, DriveFixed},
        {{"/dev/loop3", "/snap/core/1", "squashfs", {}}, false, DriveFixed},
        {{"/dev/loop4", "/mnt/image", "ext4", {}}, false, DriveFixed},
        {{"/dev/sda2", "/boot/efi", "vfat", {}}, false, DriveFixed},
        {{"/dev/sdb1", "/run/user/1000/x", "ext4", {}}, false, DriveFixed},
        {{"gvfsd-fuse", "/mnt/gvfs", "fuse.gvfsd-fuse", {}}, false, DriveFixed},
        {{"/dev/sdb1", "/run/media/user/USB", "vfat", {}}, true, DriveRemovable},
        {{"/dev/sdb1", "/media/usb", "vfat", {}}, true, DriveRemovable},
        {{"server:/e", "/mnt/nfs", "nfs", {}}, true, DriveRemote},
        {{"//srv/share", "/mnt/smb", "cifs", {}}, true, DriveRemote},
        {{"user@host:", "/mnt/ssh", "fuse.sshfs", {}}, true, DriveRemote},
        {{"/dev/sr0", "/mnt/cd", "iso9660", {}}, true, DriveCdRom},
        {{"/dev/sr0", "/mnt/dvd", "udf", {}}, true, DriveCdRom},
        {{"rpool/home", "/tank", "zfs", {}}, true, DriveFixed},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE((t.mount.type + " " + t.mount.mountPoint).toStdString());
        EXPECT_EQ(isDriveMount(t.mount), t.isDrive);
        // A type is only defined for mounts that become drives.
        if (t.isDrive) {
            EXPECT_EQ(driveTypeOfMount(t.mount), t.type);
        }
    }

    // The \040 in the mount point is the table's octal escape for a blank and must be decoded.
    const QList<MountEntry> parsed = parseMountTable("/dev/sr0 /media/my\\040cd iso9660 ro 0 0\n"
                                                     "/dev/sda1 / ext4 rw 0 0\n"
                                                     "/dev/sdb1 /media ext4 rw 0 0\n");
    ASSERT_EQ(parsed.size(), 3);
    EXPECT_EQ(parsed[0].mountPoint, "/media/my cd");
    // mountHolding picks the deepest mount point that is a whole-folder prefix. "/mediax" is not
    // inside "/media", so it falls back to "/".
    EXPECT_EQ(mountHolding(parsed, "/media/my cd/x")->device, "/dev/sr0");
    EXPECT_EQ(mountHolding(parsed, "/media/other")->device, "/dev/sdb1");
    EXPECT_EQ(mountHolding(parsed, "/mediax")->device, "/dev/sda1");
}

TEST(MountScan, AnEndlessMountTableIsReadWithACap)
{
    testsupport::TestEnv env;
    // /dev/zero never ends, so reading it must stop at a cap. Its bytes contain no mount lines.
    env.setHostValue("Host", "MountTable", "/dev/zero");
    // Nothing of it is a mount; the host's own table still is.
    const QList<MountEntry> configured = currentMounts();
    EXPECT_TRUE(configured.isEmpty());
    // mountsNow is expected to read the host's own table, which always has "/", regardless of the
    // configured path.
    const QList<MountEntry> now = mountsNow();
    EXPECT_FALSE(now.isEmpty());
    EXPECT_TRUE(std::any_of(now.cbegin(), now.cend(), [](const MountEntry& m) { return m.mountPoint == "/"; }));
}

TEST(MountScan, AddsRealMountsWithStableLetters)
{
    // The mocked clock lets the test decide when the once-a-second rescan is allowed.
    MockClock clock;
    const ScopedClock useClock(clock);
    testsupport::TestEnv env;
    const QString r = env.root();
    for (const char* sub : {"/m/usb", "/m/net", "/m/cd rom", "/m/tmp", "/m/snap", "/m/late"}) {
        QDir().mkpath(r + sub);
    }
    // A regular file is used as the mount point of /dev/sdc1 (%2 below) and must not become a
    // drive.
    env.writeFile("C:\\file", "not a folder");
    const QString file = env.hostPath("C:\\file");
    // Only usb, net and "cd rom" qualify. proc, "/", tmpfs, squashfs, the file, the missing folder
    // and /boot/efi are all skipped.
    writeMountTable(r + "/mounts", QStringLiteral("proc /proc proc rw 0 0\n"
                                                  "/dev/vda / ext4 rw 0 0\n"
                                                  "tmpfs %1/m/tmp tmpfs rw 0 0\n"
                                                  "/dev/sdb1 %1/m/usb vfat rw 0 0\n"
                                                  "/dev/loop0 %1/m/snap squashfs ro 0 0\n"
                                                  "/dev/sdc1 %2 ext4 rw 0 0\n"
                                                  "server:/export %1/m/net nfs4 rw 0 0\n"
                                                  "/dev/sdd1 %1/m/missing ext4 rw 0 0\n"
                                                  "/dev/sr0 %1/m/cd\\040rom iso9660 ro 0 0\n"
                                                  "/dev/sda2 /boot/efi vfat rw 0 0\n")
                                       .arg(r, file));
    env.setHostValue("Host", "MountTable", r + "/mounts");
    env.setHostValue("Host", "ScanMounts", "1");

    QStringList map;
    for (const DriveMapping& d : mappedDrives()) {
        map << QString(d.letter) + "=" + d.hostRoot;
    }
    const QString c = r + "/drives/C";
    // New drives take letters after C in table order, not by type.
    EXPECT_EQ(map, (QStringList{"C=" + c, "D=" + r + "/m/usb", "E=" + r + "/m/net", "F=" + r + "/m/cd rom"}));
    // Written back, so the letters survive a restart.
    Host::reload();
    EXPECT_EQ(Host::value("Drives", "E"), r + "/m/net");
    EXPECT_EQ(Host::value("Drive E", "AutoMount"), "1");
    EXPECT_EQ(driveType("E:\\"), DriveRemote);

    // The table changes: the USB stick goes, a new mount comes first.
    writeMountTable(r + "/mounts", QStringLiteral("/dev/sde1 %1/m/late ext4 rw 0 0\n"
                                                  "/dev/sr0 %1/m/cd\\040rom iso9660 ro 0 0\n"
                                                  "server:/export %1/m/net nfs4 rw 0 0\n")
                                       .arg(r));
    // Rescans are at most once a second.
    EXPECT_FALSE(driveRoot('G'));
    clock.advance(1000);
    // After 1000 ms the rescan gives the new mount the next free letter, G. D and F keep their
    // letters, even though D's mount is gone.
    EXPECT_EQ(driveRoot('G').value_or(""), r + "/m/late");
    EXPECT_EQ(driveRoot('D').value_or(""), r + "/m/usb");
    EXPECT_EQ(driveRoot('F').value_or(""), r + "/m/cd rom");
    EXPECT_EQ(driveType("D:\\"), DriveNoRootDir); // its mount is gone
    // Bit 3 is D, which leaves the bitmap now that its mount is gone.
    EXPECT_FALSE(logicalDrives() & (1u << 3));
    // A host path is turned back into a drive path through the new mapping.
    EXPECT_EQ(toWindowsPath(r + "/m/late/x"), "G:\\x");
}

TEST(VolumeInformation, OverridesAndHostData)
{
    testsupport::TestEnv env;
    VolumeInfo info;
    ASSERT_TRUE(volumeInformation("C:\\", info));
    // The label, serial and filesystem name come from the sandbox's overrides for C.
    EXPECT_EQ(info.label, "SYSTEM");
    EXPECT_EQ(info.serialNumber, 0x1A2B3C4Du);
    EXPECT_EQ(info.fileSystemName, "NTFS");
    struct statvfs st
    {};
    ASSERT_EQ(::statvfs(QFile::encodeName(env.root()).constData(), &st), 0);
    // The longest name length is the sandbox filesystem's own, from statvfs.
    EXPECT_EQ(info.maxComponentLength, st.f_namemax);

    // A serial with the top bit set keeps all its digits.
    env.setHostValue("Drive C", "Serial", "9A2B-3C4D");
    ASSERT_TRUE(volumeInformation("C:\\", info));
    EXPECT_EQ(info.serialNumber, 0x9A2B3C4Du);

    // Without overrides: the host's file system and an id of it.
    env.addDrive('D', -1);
    ASSERT_TRUE(volumeInformation("D:\\", info));
    // Without overrides, the filesystem name and label come from the mount holding the drive's
    // folder.
    const std::optional<MountEntry> mount = mountHolding(currentMounts(), env.root());
    ASSERT_TRUE(mount);
    EXPECT_EQ(info.fileSystemName, mount->type);
    EXPECT_EQ(info.label, deviceLabel(mount->device));

    // An unmapped letter fails with the not-ready error and the serial reset to 0.
    EXPECT_FALSE(volumeInformation("Q:\\", info));
    EXPECT_EQ(lastError(), ErrorNotReady);
    EXPECT_EQ(info.serialNumber, 0u);
}

TEST(VolumeInformation, SerialFromUuid)
{
    struct Case
    {
        QString uuid;
        std::optional<quint32> serial;
    };
    // An 8-digit split form is read as hex in either case. A long UUID gives its first 8 hex
    // digits, and 16 digits give the last 8. An empty, short or non-hex value gives no serial.
    const Case cases[] = {
        {"1A2B-3C4D", 0x1A2B3C4Du},
        {"f00d-beef", 0xF00DBEEFu},
        {"a1b2c3d4-e5f6-4711-8899-aabbccddeeff", 0xA1B2C3D4u},
        {"0123456789ABCDEF", 0x89ABCDEFu}, // NTFS: the low half
        {"", std::nullopt},
        {"12-34", std::nullopt},
        {"xyzw-1234", std::nullopt},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.uuid.toStdString());
        EXPECT_EQ(serialFromUuid(t.uuid), t.serial);
    }
}

TEST(VolumeInformation, LabelChangeIsKeptInHostIni)
{
    testsupport::TestEnv env;
    // The label is kept in host.ini, survives a reload, and may be set to empty.
    ASSERT_TRUE(setVolumeLabel("C:\\", "NOVÝ DISK"));
    VolumeInfo info;
    ASSERT_TRUE(volumeInformation("C:\\", info));
    EXPECT_EQ(info.label, "NOVÝ DISK");
    Host::reload();
    EXPECT_EQ(Host::value("Drive C", "Label"), "NOVÝ DISK");
    ASSERT_TRUE(setVolumeLabel("C:\\", ""));
    ASSERT_TRUE(volumeInformation("C:\\", info));
    EXPECT_EQ(info.label, "");

    EXPECT_FALSE(setVolumeLabel("Q:\\", "X"));
    env.addDrive('E', DriveCdRom);
    // A CD drive refuses a new label with an access-denied error.
    EXPECT_FALSE(setVolumeLabel("E:\\", "X"));
    EXPECT_EQ(lastError(), ErrorAccessDenied);
}

TEST(DriveTimeout, HungCallDoesNotBlockLaterQueries)
{
    MockClock clock;
    const ScopedClock useClock(clock);
    testsupport::TestEnv env;
    const QString root = env.addDrive('D', -1); // its type comes from asking the host
    // Calls on a drive's root are given 200 ms before they count as hung.
    env.setHostValue("Host", "DriveTimeout", "200");
    const int type = driveType("D:\\");
    ASSERT_NE(type, DriveNoRootDir);

    // A call on D:'s root that does not come back until the test lets it, as
    // on a dead mount. The caller gets its answer while the call still hangs.
    struct Hang
    {
        std::promise<void> release;
        std::atomic<int> runs{0};
        std::atomic<bool> ended{false};
    };
    // Shared ownership keeps the promise and counters alive for the worker still running the call
    // after runWithTimeout has returned.
    const auto hang = std::make_shared<Hang>();
    // The call cannot finish within 200 ms, so runWithTimeout returns false while the worker stays
    // blocked. The shared future lets the lambda be copied.
    EXPECT_FALSE(runWithTimeout(root, 200, [hang, released = hang->release.get_future().share()] {
        ++hang->runs;
        released.wait();
        hang->ended = true;
    }));
    EXPECT_FALSE(hang->ended);
    EXPECT_TRUE(isHung(root));

    // The drive is still there, but not ready, and answers without a call of
    // its own waiting behind the hung one.
    DiskSpace space;
    // The hung root makes the query fail at once with not ready instead of starting another call.
    EXPECT_FALSE(diskSpace("D:\\", space));
    EXPECT_EQ(lastError(), ErrorNotReady);
    VolumeInfo info;
    EXPECT_FALSE(volumeInformation("D:\\", info));
    // The type is still answered and is the same as before the hang.
    EXPECT_EQ(driveType("D:\\"), type);
    EXPECT_FALSE(hang->ended);
    // Only the first call ever ran, so no query is queued behind the hung one.
    EXPECT_EQ(hang->runs.load(), 1);

    // Other drives are not held up.
    EXPECT_TRUE(diskSpace("C:\\", space));
    // Another key is not affected by the hung root.
    EXPECT_TRUE(runWithTimeout("other", 1000, [] {}));

    // A call that still hangs keeps its drive refused past the hold time;
    // once it has come back, the drive answers again.
    clock.advance(HungHoldMs);
    EXPECT_TRUE(isHung(root));
    hang->release.set_value();
    // Real time, up to 10 s, for the released worker to finish and clear the hung mark.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !isHung(root); }, 10000));
    EXPECT_TRUE(diskSpace("D:\\", space));
}

} // namespace
