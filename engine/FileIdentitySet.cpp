/*
 * Keeps (device, inode) pairs in a linear-probing hash table whose size is a power of two and
 * which doubles before it gets more than 5/8 full. The pair (0, 0) marks a free slot, so that one
 * identity is kept in a separate flag instead.
 */
#include "engine/FileIdentitySet.h"

namespace {

size_t slotOf(quint64 device, quint64 inode, size_t mask)
{
    // Inodes of one device differ in their low bits; the multiply spreads them.
    const quint64 mixed = (inode ^ (device * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    // The xor with the upper half brings the multiply's high bits into the low bits that the mask
    // keeps.
    return static_cast<size_t>(mixed ^ (mixed >> 31)) & mask;
}

} // namespace

bool FileIdentitySet::insert(quint64 device, quint64 inode)
{
    if (device == 0 && inode == 0) {
        const bool added = !m_hasZero;
        m_hasZero = true;
        return added;
    }
    // At most 5/8 full.
    if ((m_count + 1) * 8 > m_slots.size() * 5) {
        grow();
    }
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = slotOf(device, inode, mask);; slot = (slot + 1) & mask) {
        Key& key = m_slots[slot];
        if (key.device == 0 && key.inode == 0) {
            key = {device, inode};
            ++m_count;
            return true;
        }
        if (key.device == device && key.inode == inode) {
            return false;
        }
    }
}

bool FileIdentitySet::contains(quint64 device, quint64 inode) const
{
    if (device == 0 && inode == 0) {
        return m_hasZero;
    }
    if (m_slots.empty()) {
        return false;
    }
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = slotOf(device, inode, mask);; slot = (slot + 1) & mask) {
        const Key& key = m_slots[slot];
        if (key.device == device && key.inode == inode) {
            return true;
        }
        // The table never fills up and no slot is ever emptied, so every probe ends at the key or
        // at a free slot.
        if (key.device == 0 && key.inode == 0) {
            return false;
        }
    }
}

void FileIdentitySet::grow()
{
    std::vector<Key> old;
    old.swap(m_slots);
    m_slots.assign(old.empty() ? 1024 : old.size() * 2, Key{});
    const size_t mask = m_slots.size() - 1;
    for (const Key& key : old) {
        if (key.device == 0 && key.inode == 0) {
            continue;
        }
        size_t slot = slotOf(key.device, key.inode, mask);
        while (m_slots[slot].device != 0 || m_slots[slot].inode != 0) {
            slot = (slot + 1) & mask;
        }
        m_slots[slot] = key;
    }
}
