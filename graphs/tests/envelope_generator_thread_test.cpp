// Dragging a point of a generator's drawn shape on the GUI thread while another thread renders
// blocks from the generator under the owner's processing lock, as an oscillator's audio thread
// does: every block is wholly one finished table, the tables follow the edits in order, and the
// rendering thread allocates nothing.
#include "envelopes/signal_generator.h"
#include "foundation/sync/lock.h"
#include "graphs/envelope/envelope_graph.h"
#include "graphs/tests/graph_test_fixture.h"
#include "testing/allocation_counter.h"
#include "testing/bounded_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using Type = TwSystemEvent;
using Table = std::vector<float>;

constexpr int BlockSize = 64;
constexpr int MaximalBlocks = 20000;
// Samples of a block step through the table so that each block spans the whole cycle; the start
// moves by one point per block.
constexpr int Stride = TwSignalGenerator::TableSize / BlockSize;

struct Block {
    // Updates finished before the block began and begun before it ended: the block shows one of
    // the tables published in between.
    int completedBefore = 0;
    int startedAfter = 0;
    int start = 0;
    float samples[BlockSize] = {};
};

struct Notified : TwEventTarget {
    void OnNotify(const TwOnNotifyParams&) { ++count; }
    int count = 0;
};

class TwEnvelopeGeneratorThreadTest : public TwGraphEditorTest {
protected:
    TwEnvelopeGeneratorThreadTest() {
        // The drawn shape alone: the default envelope with its peak at x 0.25.
        generator.envelopeDepth = 1.0;
        generator.Update();
        graph.SetEnvelope(&generator.envelope, false);
        graph.SetLock(&processingLock);
        graph.changed.AddHandler(&changes, &Notified::OnNotify);
        editor->AddGraph(&graph, true);
        graph.OnEditorChanged(*editor);
        Paint(); // the graph builds its curve for the hit tests when it paints
    }

    Table Published() {
        TwSignalGenerator::Reader reader(generator);
        return Table(reader.GetTable(), reader.GetTable() + TwSignalGenerator::TableSize);
    }
    // A left drag of the point from where it is to the editor pixel row.
    void DragPoint(int index, int toY) {
        const TwEnvelopePoint& point = *generator.envelope.GetPoint(index);
        const int px = static_cast<int>(graph.ValueToPixelX(point.x));
        const int py = static_cast<int>(graph.ValueToPixelY(point.y));
        graph.OnMouse(*editor, At(Type::LeftButtonDown, px, py));
        graph.OnMouse(*editor, At(Type::MouseMove, px, toY, Type::LeftButton));
        graph.OnMouse(*editor, At(Type::LeftButtonUp, px, toY));
    }

    TwLock processingLock;
    TwSignalGenerator generator;
    TwEnvelopeGraph graph;
    Notified changes;
};

TEST_F(TwEnvelopeGeneratorThreadTest, BlocksSwitchWholeTablesInTheOrderOfTheEdits) {
    constexpr int Edits = 12;
    std::vector<Table> tables{Published()};
    std::vector<Block> blocks(MaximalBlocks);
    std::atomic<int> rendered{0};
    std::atomic<int> started{0};
    std::atomic<int> completed{0};
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> audioAllocations{-1};
    // The blocks the rendering thread may run: a batch beside each edit, so that a slow edit
    // never finds every block rendered before it.
    constexpr int BlocksBesideAnEdit = 40;
    std::atomic<int> allowed{0};

    std::thread audio([&] {
        const TwHeapAllocationCounter counter;
        int count = 0;
        while (!stop.load() && count < MaximalBlocks) {
            if (count >= allowed.load()) {
                std::this_thread::yield();
                continue;
            }
            Block& block = blocks[static_cast<std::size_t>(count)];
            block.completedBefore = completed.load();
            block.start = count % Stride;
            {
                TwLocker locker(processingLock);
                const TwSignalGenerator::Reader reader(generator);
                for (int i = 0; i < BlockSize; ++i) {
                    // On a table point: the interpolation gives the point itself.
                    const int point = block.start + i * Stride;
                    block.samples[i] =
                        reader.GetValue(static_cast<double>(point) / TwSignalGenerator::TableSize);
                }
            }
            block.startedAfter = started.load();
            rendered.store(++count);
        }
        audioAllocations.store(counter.Allocations());
    });

    const int editorTop = static_cast<int>(graph.ValueToPixelY(1.0));
    const int editorBottom = static_cast<int>(graph.ValueToPixelY(-1.0));
    for (int edit = 0; edit < Edits; ++edit) {
        const int batchEnd = allowed.fetch_add(BlocksBesideAnEdit) + BlocksBesideAnEdit;
        // The peak goes down to a quarter of the height and back up to three quarters.
        const int toY = edit % 2 == 0 ? editorBottom - (editorBottom - editorTop) / 4
                                      : editorTop + (editorBottom - editorTop) / 4;
        DragPoint(1, toY);
        RunPostedEvents();
        ASSERT_GT(changes.count, edit) << "the drag announces its change";
        started.fetch_add(1);
        generator.Update();
        completed.fetch_add(1);
        tables.push_back(Published());
        Paint();
        // The batch runs beside the edit and ends before the next one.
        TwSpinUntil([&] { return rendered.load() >= batchEnd; });
    }
    const int atEnd = allowed.fetch_add(3) + 3;
    TwSpinUntil([&] { return rendered.load() >= atEnd; });
    stop.store(true);
    TwJoin(audio);

    EXPECT_EQ(audioAllocations.load(), 0) << "the rendering thread allocates nothing";
    ASSERT_NE(tables[1], tables[0]) << "the drag changed the shape";
    const int count = rendered.load();
    int lastTable = 0;
    int mixed = 0;
    int outOfOrder = 0;
    for (int b = 0; b < count; ++b) {
        const Block& block = blocks[static_cast<std::size_t>(b)];
        int shown = -1;
        for (int t = block.completedBefore; t <= block.startedAfter && shown < 0; ++t) {
            const Table& table = tables[static_cast<std::size_t>(t)];
            bool whole = true;
            for (int i = 0; i < BlockSize && whole; ++i) {
                whole =
                    block.samples[i] == table[static_cast<std::size_t>(block.start + i * Stride)];
            }
            if (whole) {
                shown = t;
            }
        }
        if (shown < 0) {
            ++mixed;
            continue;
        }
        // A table equal to an earlier one may stand for it; only a step back to an older
        // different table is out of order.
        if (shown < lastTable && tables[static_cast<std::size_t>(shown)] !=
                                     tables[static_cast<std::size_t>(lastTable)]) {
            ++outOfOrder;
        }
        lastTable = std::max(lastTable, shown);
    }
    EXPECT_EQ(mixed, 0) << "blocks that are no single published table, of " << count;
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(lastTable, Edits) << "the last blocks show the last edit";
}

} // namespace
