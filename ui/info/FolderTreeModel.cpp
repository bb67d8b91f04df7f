/*
 * A lazily read tree of drives and their folders for Qt views. SetDrives replaces the whole tree
 * with one node per drive. A folder's subfolders are listed only when a view calls fetchMore, or
 * when IndexOfPath needs them; they are sorted by collation and added as one block of rows. Nodes
 * own their children through unique_ptr, and each model index carries its Node pointer, so indexes
 * stay valid only until the next reset. The invisible root corresponds to the invalid index.
 */
#include "ui/info/FolderTreeModel.h"

#include "engine/TextCollation.h"
#include "platform/FolderTree.h"
#include "platform/NameMapping.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

#include <algorithm>

struct FolderTreeModel::Node
{
    QString name;
    QString path;
    // The row field caches the node's position in its parent's children, so indexOfNode needs no
    // search.
    Node* parent = nullptr;
    int row = 0;
    bool fetched = false;
    bool isDrive = false;
    std::vector<std::unique_ptr<Node>> children;
};

FolderTreeModel::FolderTreeModel(QObject* parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>())
{
    // The root counts as already read, so nothing is ever fetched for the invalid index.
    m_root->fetched = true;
}

FolderTreeModel::~FolderTreeModel() = default;

void FolderTreeModel::SetDrives(const QList<Drive>& drives)
{
    beginResetModel();
    // Replacing the root frees every old node, which leaves the pointers inside old indexes
    // dangling. That is why it happens between beginResetModel and endResetModel.
    m_root = std::make_unique<Node>();
    m_root->fetched = true;
    for (const Drive& drive : drives) {
        auto node = std::make_unique<Node>();
        node->name = drive.Caption;
        node->path = drive.Root;
        node->parent = m_root.get();
        node->row = static_cast<int>(m_root->children.size());
        node->isDrive = true;
        m_root->children.push_back(std::move(node));
    }
    endResetModel();
}

FolderTreeModel::Node* FolderTreeModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

QModelIndex FolderTreeModel::indexOfNode(Node* node) const
{
    return node == m_root.get() ? QModelIndex() : createIndex(node->row, 0, node);
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    // There is a single column, and rows outside the node's children give an invalid index.
    if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size())) {
        return {};
    }
    return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid()) {
        return {};
    }
    return indexOfNode(nodeOf(child)->parent);
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const
{
    // Following Qt's convention, only column 0 has children.
    if (parent.column() > 0) {
        return 0;
    }
    return static_cast<int>(nodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) {
        return {};
    }
    const Node* node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return platform::displayName(node->name);
    case Qt::DecorationRole:
        return QApplication::style()->standardIcon(node->isDrive ? QStyle::SP_DriveHDIcon : QStyle::SP_DirIcon);
    case PathRole:
        return node->path;
    default:
        return {};
    }
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    // Until a folder is read it may have subfolders: the tree offers to open it.
    return !node->fetched || !node->children.empty();
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const
{
    return !nodeOf(parent)->fetched;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent)
{
    Node* node = nodeOf(parent);
    if (node->fetched) {
        return;
    }
    // The node is marked read before listing, so an empty or failed listing is never retried.
    node->fetched = true;
    QStringList names;
    // A drive root may already end with "\"; other folder paths do not, because child paths are
    // built as folder plus name.
    const QString folder = node->path.endsWith(QLatin1Char('\\')) ? node->path : node->path + QLatin1Char('\\');
    // A drive that does not answer shows no subfolders.
    platform::listSubfolders(folder, names);
    if (names.isEmpty()) {
        // The expander goes away.
        const QModelIndex index = indexOfNode(node);
        // The node is now read and has no children, so hasChildren turns false; dataChanged makes
        // the view redraw it.
        emit dataChanged(index, index);
        return;
    }
    const TextCollation collation;
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString& a, const QString& b) { return collation.compare(a, b) < 0; });
    // The new rows are 0..n-1 with n at least 1, since an empty listing returned above.
    beginInsertRows(parent, 0, static_cast<int>(names.size()) - 1);
    for (const QString& name : names) {
        auto child = std::make_unique<Node>();
        child->name = name;
        child->path = folder + name;
        child->parent = node;
        child->row = static_cast<int>(node->children.size());
        node->children.push_back(std::move(child));
    }
    endInsertRows();
}

void FolderTreeModel::fetch(Node* node)
{
    if (!node->fetched) {
        // Only unread nodes are fetched, so calling this again costs nothing.
        fetchMore(indexOfNode(node));
    }
}

QModelIndex FolderTreeModel::IndexOfPath(const QString& windowsPath)
{
    const QString path = windowsPath;
    // Only the "X:\" form is accepted; the first character is not checked here.
    if (path.size() < 3 || path[1] != QLatin1Char(':') || path[2] != QLatin1Char('\\')) {
        return {};
    }
    const auto findChild = [](const Node* node, const QString& name, auto matches) -> Node* {
        for (const auto& child : node->children) {
            if (matches(child.get(), name)) {
                return child.get();
            }
        }
        return nullptr;
    };
    // A drive is matched on the first three characters of its root path. An exact match is tried
    // first, so it wins over a drive that differs only in case.
    const auto exactly = [](const Node* child, const QString& name) { return child->path.left(3) == name; };
    const auto anyCase = [](const Node* child, const QString& name) {
        return child->path.left(3).compare(name, Qt::CaseInsensitive) == 0;
    };
    Node* node = findChild(m_root.get(), path.left(3), exactly);
    if (!node) {
        node = findChild(m_root.get(), path.left(3), anyCase);
    }
    if (!node) {
        return {};
    }
    // SkipEmptyParts makes "C:\a\\b\" walk the same parts as "C:\a\b". A bare "C:\" has no parts
    // and returns the drive's index.
    for (const QString& part : path.mid(3).split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        // Each level is read before it is searched; this can insert rows into the model while the
        // path is being resolved.
        fetch(node);
        Node* next = findChild(node, part, [](const Node* child, const QString& name) { return child->name == name; });
        if (!next) {
            next = findChild(node, part, [](const Node* child, const QString& name) {
                return child->name.compare(name, Qt::CaseInsensitive) == 0;
            });
        }
        if (!next) {
            return {};
        }
        node = next;
    }
    return indexOfNode(node);
}
