#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Stable-address storage for objects of one kind, allocated in chunks so that a
// million nodes cost a few thousand allocations instead of a million.
template <typename T> class ChunkPool
{
public:
    ChunkPool() = default;
    ChunkPool(const ChunkPool &) = delete;
    ChunkPool &operator=(const ChunkPool &) = delete;
    ~ChunkPool() { clear(); }

    template <typename... Args> T *create(Args &&...args)
    {
        if (m_chunks.empty() || m_chunks.back().used == chunkSize)
            m_chunks.push_back(Chunk());
        Chunk &chunk = m_chunks.back();
        T *obj = new (chunk.slot(chunk.used)) T(std::forward<Args>(args)...);
        ++chunk.used;
        return obj;
    }

    // Takes over every object of the other pool; their addresses do not change.
    // A partly filled chunk in the middle is simply never filled further.
    void absorb(ChunkPool &other)
    {
        for (Chunk &chunk : other.m_chunks)
            m_chunks.push_back(std::move(chunk));
        other.m_chunks.clear();
    }

    template <typename Fn> void forEach(Fn fn)
    {
        for (Chunk &chunk : m_chunks)
            for (std::size_t i = 0; i < chunk.used; ++i)
                fn(chunk.object(i));
    }

    void clear()
    {
        for (Chunk &chunk : m_chunks)
            for (std::size_t i = 0; i < chunk.used; ++i)
                chunk.object(i)->~T();
        m_chunks.clear();
    }

private:
    static constexpr std::size_t chunkSize = 1024;
    struct Chunk
    {
        struct Storage
        {
            alignas(T) unsigned char bytes[sizeof(T)];
        };
        std::unique_ptr<Storage[]> storage{new Storage[chunkSize]};
        std::size_t used = 0;
        void *slot(std::size_t i) { return storage[i].bytes; }
        T *object(std::size_t i) { return std::launder(reinterpret_cast<T *>(storage[i].bytes)); }
    };
    std::vector<Chunk> m_chunks;
};
