#pragma once

// The set of file identities (device, inode) a search has given a row: an
// open-addressing table of 16-byte keys, 26 to 51 bytes a file
// (a node-based set takes three times that and a heap block per file).

#include <QtGlobal>

#include <vector>

class FileIdentitySet
{
public:
    // Adds (device, inode); false when it was already in.
    bool insert(quint64 device, quint64 inode);
    bool contains(quint64 device, quint64 inode) const;

private:
    struct Key
    {
        quint64 device = 0;
        quint64 inode = 0;
    };
    void grow();
    // (0, 0) marks a free slot: that identity is kept apart.
    std::vector<Key> m_slots;
    size_t m_count = 0;
    bool m_hasZero = false;
};
