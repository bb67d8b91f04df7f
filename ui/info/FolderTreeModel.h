#pragma once

// The folder tree of the folder-statistics window: the drives of the Windows
// view at the top, each folder's subfolders below it (hidden ones included),
// read from the platform's listings when a node is first expanded. Symbolic
// links to folders are not shown, so the tree cannot lead round a loop.
// Every node carries its Windows path ("C:\" for a drive, "C:\a\b" below it).

#include <QAbstractItemModel>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class FolderTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role { PathRole = Qt::UserRole + 1 };

    struct Drive
    {
        QString Root;    // "C:\"
        QString Caption; // what the tree shows
    };

    explicit FolderTreeModel(QObject* parent = nullptr);
    ~FolderTreeModel() override;

    // Replaces the whole tree by these drives, their folders read anew.
    void SetDrives(const QList<Drive>& drives);

    // The node of a folder path, reading the folders on the way; the drive
    // letter and each name are matched exactly first, then without regard to
    // case. Invalid when the path leads to no node.
    QModelIndex IndexOfPath(const QString& windowsPath);
    static QString PathOf(const QModelIndex& index) { return index.data(PathRole).toString(); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOfNode(Node* node) const;
    void fetch(Node* node);

    std::unique_ptr<Node> m_root;
};
