/*
 * Turns a list of commits into drawable rows of lanes, colours and line segments, with names for
 * those lanes. Input::read first flattens the commits into row numbers, where -1 stands for a row
 * or parent that could not be resolved; the constructor then works on arrays indexed by row or by
 * chain. Its stages run in a fixed order: chains from first-parent walks, names, the joining of
 * chains that share a name, spans, lanes, and last the rows and the legend. Each stage relies on
 * what earlier ones settled. The lookups at the end only read the finished tables.
 */
#include "TSLCommitGraphLayout.h"

#include "TSLGitCommit.h"

#include <algorithm>
#include <numeric>

namespace {

// Equals the number of colours TSLCommitGraphView::laneColors() returns, so an index reduced here
// still picks the same colour when colorForIndex() reduces it again.
constexpr qint64 CommitGraphPaletteSize = 8;
constexpr int CommitGraphNoRow = -1;

qint64 commitGraphPaletteIndex(qint64 color)
{
    return color % CommitGraphPaletteSize;
}

QString commitGraphMergeLine(const TSLGitCommit &commit)
{
    // Only a null summary falls back to the message. One that is empty but not null is kept and
    // gives an empty line, for which read() records no names.
    const QString &text = commit.summary().isNull() ? commit.message() : commit.summary();
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    return newline < 0 ? text : text.left(newline);
}

} // namespace

// In "Merge branch 'fix' into dev" the target is dev, the text after the first " into ", and the
// source is fix, the text between the first two quotes. Lines without two quotes go by their
// prefix instead. Both parts are found independently, so one may be empty while the other is set.
TSLCommitGraphLayout::MergeNames TSLCommitGraphLayout::mergeNamesForMessageLine(const QString &line)
{
    static const QString Into = QStringLiteral(" into ");
    MergeNames names;
    const qsizetype into = line.indexOf(Into);
    if (into >= 0)
        names.target = line.mid(into + Into.size()).trimmed();

    const qsizetype firstQuote = line.indexOf(QLatin1Char('\''));
    const qsizetype secondQuote = firstQuote < 0 ? -1 : line.indexOf(QLatin1Char('\''), firstQuote + 1);
    if (secondQuote >= 0) {
        names.source = line.mid(firstQuote + 1, secondQuote - firstQuote - 1);
        return names;
    }
    // Longer prefixes come first: "Merge " also begins the other two, and tried before them it
    // would read "Merge branch dev" as a source called "branch dev".
    static const QString Prefixes[]
        = {QStringLiteral("Merge remote-tracking branch "), QStringLiteral("Merge branch "), QStringLiteral("Merge ")};
    for (const QString &prefix : Prefixes) {
        if (!line.startsWith(prefix))
            continue;
        const QString rest = line.mid(prefix.size());
        if (rest.startsWith(QLatin1String("pull request"))) {
            static const QString From = QStringLiteral(" from ");
            const qsizetype from = rest.indexOf(From);
            if (from < 0)
                return names;
            QString source = rest.mid(from + From.size()).trimmed();
            // Only the part up to the first slash is dropped: "user/feature/x" gives "feature/x".
            const qsizetype slash = source.indexOf(QLatin1Char('/'));
            names.source = slash < 0 ? source : source.mid(slash + 1);
            return names;
        }
        const qsizetype restInto = rest.indexOf(Into);
        names.source = (restInto < 0 ? rest : rest.left(restInto)).trimmed();
        return names;
    }
    return names;
}

// Appends to the tables in place, so after a false result they are half updated and have to be
// thrown away, as the constructor does. With `from` at 0 no known row can lie below it, so a full
// read returns true.
bool TSLCommitGraphLayout::Input::read(const CommitList &commits, int from)
{
    const int n = int(commits.size());
    if (from == 0)
        rowIndexByHash.reserve(n);
    for (int i = from; i < n; ++i) {
        if (!commits[i] || commits[i]->commitHash().isEmpty())
            continue;
        const QString &hash = commits[i]->commitHash();
        // For a hash at rows 2, 5 and 9 read in one go, rowIndexByHash ends at 9 while
        // firstRowOfRepeatedHash keeps the 2 stored when row 5 was met.
        if (const auto known = rowIndexByHash.constFind(hash); known != rowIndexByHash.constEnd()) {
            // Rows read before would take the later row: they are read again.
            if (known.value() < from)
                return false;
            if (!firstRowOfRepeatedHash.contains(hash))
                firstRowOfRepeatedHash.insert(hash, int(known.value()));
        }
        rowIndexByHash.insert(hash, i);
    }
    // Parents that an earlier read could not find may be among the added commits. Their places in
    // parentRows hold -1 and are overwritten here; hashes still absent wait for the next read.
    // Parents of the added commits need no such pass, since the loop below looks them up in the
    // completed table.
    for (auto missing = missingParents.begin(); missing != missingParents.end();) {
        const auto found = rowIndexByHash.constFind(missing.key());
        if (found == rowIndexByHash.constEnd()) {
            ++missing;
            continue;
        }
        for (int place : missing.value())
            parentRows[place] = int(found.value());
        missing = missingParents.erase(missing);
    }
    canonicalRow.resize(n, CommitGraphNoRow);
    // Without a repeated hash each hash has one row: a parent that is the next commit, as most
    // are, is found without the table, and so is the commit's own row.
    const bool repeats = !firstRowOfRepeatedHash.isEmpty();
    for (int i = from; i < n; ++i) {
        if (commits[i] && !commits[i]->commitHash().isEmpty()) {
            canonicalRow[i] = repeats ? int(rowIndexByHash.value(commits[i]->commitHash())) : i;
            const QString *next = i + 1 < n && commits[i + 1] && !commits[i + 1]->commitHash().isEmpty()
                ? &commits[i + 1]->commitHash()
                : nullptr;
            for (const QString &parent : commits[i]->parentHashes()) {
                // The shortcut holds only while no hash repeats: otherwise the table may send this
                // hash to a later row than the next one.
                if (!repeats && next && *next == parent) {
                    parentRows.push_back(i + 1);
                    continue;
                }
                const auto found = rowIndexByHash.constFind(parent);
                // Notes the place that the push_back below is about to fill, so it has to come
                // first.
                if (found == rowIndexByHash.constEnd())
                    missingParents[parent].push_back(int(parentRows.size()));
                parentRows.push_back(found == rowIndexByHash.constEnd() ? CommitGraphNoRow : int(found.value()));
            }
            if (commits[i]->parentHashes().size() >= 2) {
                const QString line = commitGraphMergeLine(*commits[i]);
                if (!line.isEmpty())
                    mergeNames.emplace_back(i, mergeNamesForMessageLine(line));
            }
        }
        // Pushed for skipped rows too, so there is one offset more than there are rows and
        // parentCount() can read row + 1. Parent counts of 2, 0 and 1 give the offsets 0, 2, 2, 3.
        parentOffset.push_back(int(parentRows.size()));
    }
    return true;
}

TSLCommitGraphLayout::TSLCommitGraphLayout(const CommitList &commits, const SideTable &sideByCommitHash,
                                           const NameTable &refNameByCommitHash,
                                           std::shared_ptr<const TSLCommitGraphLayout> extended)
{
    const int n = int(commits.size());
    // Nothing is taken over from a layout longer than the list. The count is fixed before read()
    // runs, because a reading shared with `extended` grows along with this one.
    const int kept = extended && extended->commitCount() <= n ? int(extended->commitCount()) : 0;
    // As the only owner, this constructor may let read() append to the old arrays. With another
    // holder they are copied, since that holder's layout must stay as it is. A caller gets the
    // first case by moving its last pointer in.
    if (kept > 0)
        m_input = extended.use_count() == 1 ? extended->m_input : std::make_shared<Input>(*extended->m_input);
    if (kept == 0 || !m_input->read(commits, kept)) {
        m_input = std::make_shared<Input>();
        m_input->read(commits, 0);
    }
    const Input &input = *m_input;

    // Tips: the hashes no commit names as a parent, by row.
    std::vector<char> isParent(n, 0);
    for (int parent : input.parentRows) {
        if (parent >= 0)
            isParent[parent] = 1;
    }
    std::vector<int> tips;
    for (int i = 0; i < n; ++i) {
        // An earlier copy of a repeated commit has a canonical row other than its own, so only the
        // last copy can be a tip.
        if (input.canonicalRow[i] == i && !isParent[i])
            tips.push_back(i);
    }

    // Second parents in the list, by row.
    std::vector<int> secondParents;
    // Keeps a parent shared by several merges from being listed twice. The loop starts at k = 1,
    // so third and later parents are collected as well.
    std::vector<char> collected(n, 0);
    for (int i = 0; i < n; ++i) {
        for (int k = 1; k < input.parentCount(i); ++k) {
            const int parent = input.parent(i, k);
            if (parent >= 0 && !collected[parent]) {
                collected[parent] = 1;
                secondParents.push_back(parent);
            }
        }
    }
    std::sort(secondParents.begin(), secondParents.end());

    // Chains: first-parent walks from the tips, then from the second parents,
    // then from every commit not yet reached.
    std::vector<int> chainOfRow(n, -1);
    int chainCount = 0;
    // Stops at a row that already has a chain, so shared history belongs to the walk that came
    // first. If rows 0 and 1 are tips with row 2 as first parent, chain 0 takes rows 0 and 2 and
    // chain 1 only row 1. The same test ends a walk whose parents form a loop.
    auto walkChainFrom = [&](int row) {
        if (row < 0 || chainOfRow[row] >= 0)
            return;
        const int chain = chainCount++;
        while (row >= 0 && chainOfRow[row] < 0) {
            chainOfRow[row] = chain;
            row = input.parentCount(row) > 0 ? input.parent(row, 0) : CommitGraphNoRow;
        }
    };
    for (int tip : tips)
        walkChainFrom(tip);
    for (int parent : secondParents)
        walkChainFrom(parent);
    // From here on every canonical row has a chain, which is why the code below indexes by it
    // unchecked. Rows without a usable commit pass -1 and are ignored.
    for (int i = 0; i < n; ++i)
        walkChainFrom(input.canonicalRow[i]);

    // Names: the topmost reference of each chain, then what merges say.
    std::vector<QString> chainNames(chainCount);
    {
        // The hash table is walked in no fixed order; comparing rows lets the topmost named commit
        // win whatever that order is. Starting at n lets the first candidate in.
        std::vector<int> namingRow(chainCount, n);
        for (auto name = refNameByCommitHash.cbegin(); name != refNameByCommitHash.cend(); ++name) {
            const auto found = input.rowIndexByHash.constFind(name.key());
            if (name.value().isEmpty() || found == input.rowIndexByHash.constEnd())
                continue;
            // A repeated commit competes with its first row, where it first shows, but its chain
            // is recorded at its last row.
            const int row = input.firstRowOfRepeatedHash.value(name.key(), int(found.value()));
            const int chain = chainOfRow[found.value()];
            if (row < namingRow[chain]) {
                namingRow[chain] = row;
                chainNames[chain] = name.value();
            }
        }
    }
    QString outsideSourceName;
    // Merges come in row order and fill empty names only, so a reference beats a merge message and
    // an upper merge beats a lower one. Only commits with two or more parents were recorded, so
    // parent(i, 1) exists.
    for (const auto &[i, names] : input.mergeNames) {
        QString &ownName = chainNames[chainOfRow[input.canonicalRow[i]]];
        if (!names.target.isEmpty() && ownName.isEmpty())
            ownName = names.target;
        if (names.source.isEmpty())
            continue;
        const int secondParent = input.parent(i, 1);
        if (secondParent >= 0) {
            QString &sourceName = chainNames[chainOfRow[secondParent]];
            if (sourceName.isEmpty())
                sourceName = names.source;
        } else if (outsideSourceName.isEmpty()) {
            outsideSourceName = names.source;
        }
    }

    // Chains of one name become the lowest-numbered of them.
    std::vector<int> survivingChain(chainCount);
    {
        // If chains 0 and 2 are both named dev, the rows of chain 2 move to chain 0. Chain 2 is
        // then left without commits and gets no lane. Unnamed chains stay separate.
        QHash<QString, int> survivorByName;
        for (int chain = 0; chain < chainCount; ++chain) {
            survivingChain[chain] = chain;
            if (chainNames[chain].isEmpty())
                continue;
            const auto survivor = survivorByName.constFind(chainNames[chain]);
            if (survivor == survivorByName.constEnd())
                survivorByName.insert(chainNames[chain], chain);
            else
                survivingChain[chain] = survivor.value();
        }
    }
    for (int &chain : chainOfRow) {
        if (chain >= 0)
            chain = survivingChain[chain];
    }

    // Sizes, sides, first commits and spans.
    std::vector<int> commitCount(chainCount, 0);
    std::vector<qint64> chainSide(chainCount, 0);
    std::vector<int> firstCommitRow(chainCount, -1);
    std::vector<int> firstRow(chainCount, n);
    std::vector<int> lastRow(chainCount, -1);
    for (int i = 0; i < n; ++i) {
        if (input.canonicalRow[i] < 0)
            continue;
        const int chain = chainOfRow[input.canonicalRow[i]];
        ++commitCount[chain];
        // The lowest commit found in the table decides its chain's side; a chain with none there
        // stays at 0, the base side.
        if (!sideByCommitHash.isEmpty()) {
            const auto side = sideByCommitHash.constFind(commits[i]->commitHash());
            if (side != sideByCommitHash.constEnd())
                chainSide[chain] = side.value();
        }
        if (firstCommitRow[chain] < 0)
            firstCommitRow[chain] = i;
        firstRow[chain] = std::min(firstRow[chain], i);
        lastRow[chain] = std::max(lastRow[chain], i);
    }
    // Pulls a chain's start up to its first child in another chain, so that the lane is already
    // reserved for the connecting line. A merge at row 3 whose second parent sits at row 6 makes
    // that parent's chain start at 3 or above. firstCommitRow is left alone, as it must name a
    // commit of the chain itself.
    for (int i = 0; i < n; ++i) {
        if (input.canonicalRow[i] < 0)
            continue;
        const int chain = chainOfRow[input.canonicalRow[i]];
        for (int k = 0; k < input.parentCount(i); ++k) {
            const int parent = input.parent(i, k);
            if (parent >= 0 && chainOfRow[parent] != chain)
                firstRow[chainOfRow[parent]] = std::min(firstRow[chainOfRow[parent]], i);
        }
    }

    // Base and branch among the tips' chains; the first in tip order wins ties.
    std::vector<int> tipChains;
    {
        // Two tips can share a chain once chains of one name are joined; it must be a candidate
        // only once.
        std::vector<char> seen(chainCount, 0);
        for (int tip : tips) {
            const int chain = chainOfRow[tip];
            if (!seen[chain]) {
                seen[chain] = 1;
                tipChains.push_back(chain);
            }
        }
    }
    int baseChain = -1;
    int branchChain = -1;
    if (!sideByCommitHash.isEmpty()) {
        for (int chain : tipChains) {
            // A reference, so the same comparison fills either baseChain or branchChain. The
            // strict > keeps the earlier chain on equal counts.
            int &choice = chainSide[chain] == 0 ? baseChain : branchChain;
            if (choice < 0 || commitCount[chain] > commitCount[choice])
                choice = chain;
        }
    } else {
        // Without sides the largest tip chain becomes the base and the next one the branch. Counts
        // of 5, 9 and 5 make the second chain the base and the first the branch, as the stable
        // sort leaves equals in tip order.
        std::stable_sort(tipChains.begin(), tipChains.end(),
                         [&](int a, int b) { return commitCount[a] > commitCount[b]; });
        if (!tipChains.empty())
            baseChain = tipChains[0];
        if (tipChains.size() > 1)
            branchChain = tipChains[1];
    }

    // Lanes and colours: the others by first row into the first lane from 2
    // whose last occupant ended above them.
    std::vector<qint64> chainLane(chainCount, -1);
    std::vector<qint64> chainColor(chainCount, 0);
    if (baseChain >= 0)
        chainLane[baseChain] = 0;
    if (branchChain >= 0) {
        chainLane[branchChain] = 1;
        chainColor[branchChain] = 1;
    }
    std::vector<int> others;
    for (int chain = 0; chain < chainCount; ++chain) {
        if (commitCount[chain] > 0 && chain != baseChain && chain != branchChain)
            others.push_back(chain);
    }
    std::sort(others.begin(), others.end(),
              [&](int a, int b) { return firstRow[a] != firstRow[b] ? firstRow[a] < firstRow[b] : a < b; });
    {
        // Holds, for each lane from 2 up, the first row where it is free again. Spans 0-4, 2-6 and
        // 5-9 get lanes 2, 3 and 2: the third starts at 5, just where the first lane becomes free.
        // Colours run on regardless, here 2, 3 and 4, so chains that follow each other in a lane
        // differ in colour.
        std::vector<int> slotFreeFrom;
        qint64 nextColor = 2;
        for (int chain : others) {
            auto slot = std::find_if(slotFreeFrom.begin(), slotFreeFrom.end(),
                                     [&](int freeFrom) { return freeFrom <= firstRow[chain]; });
            if (slot == slotFreeFrom.end())
                slot = slotFreeFrom.insert(slotFreeFrom.end(), 0);
            *slot = lastRow[chain] + 1;
            chainLane[chain] = 2 + (slot - slotFreeFrom.begin());
            chainColor[chain] = nextColor++;
        }
    }
    // The count wraps here: the seventh of the other chains was given 8 and now shares colour 0
    // with the base.
    for (qint64 &color : chainColor)
        color = commitGraphPaletteIndex(color);

    // Chains without a lane have no span, so span indexes fall behind chain numbers and need this
    // mapping.
    std::vector<qint64> spanIndexOfChain(chainCount, -1);
    for (int chain = 0; chain < chainCount; ++chain) {
        if (chainLane[chain] < 0)
            continue;
        spanIndexOfChain[chain] = qint64(m_chainSpans.size());
        m_chainSpans.push_back({chainLane[chain], chainColor[chain], firstRow[chain], lastRow[chain]});
    }

    // Rows: a sweep over the rows keeps the chains whose span covers the row
    // by lane, so a row visits its live lanes only.
    std::vector<int> chainsByFirstRow;
    for (int chain = 0; chain < chainCount; ++chain) {
        if (chainLane[chain] > 0)
            chainsByFirstRow.push_back(chain);
    }
    // Ties need no rule: chains that start in the same row overlap, so they were given different
    // lanes.
    std::sort(chainsByFirstRow.begin(), chainsByFirstRow.end(),
              [&](int a, int b) { return firstRow[a] < firstRow[b]; });
    // The slot for lane 0 exists only to keep indexes equal to lanes. It stays at -1, as that lane
    // is drawn apart from the sweep.
    std::vector<int> liveChainAtLane(1, -1);
    qint64 topLiveLane = 0;
    size_t nextStarting = 0;

    m_rows.resize(n);
    m_spanIndexByRow.assign(n, -1);
    std::vector<TSLCommitGraphEdge> edges;
    for (int i = 0; i < n; ++i) {
        for (; nextStarting < chainsByFirstRow.size() && firstRow[chainsByFirstRow[nextStarting]] <= i;
             ++nextStarting) {
            const int chain = chainsByFirstRow[nextStarting];
            const qint64 lane = chainLane[chain];
            if (qint64(liveChainAtLane.size()) <= lane)
                liveChainAtLane.resize(lane + 1, -1);
            // May replace a chain that has not been cleared yet; a lane is handed on only after
            // its last span has ended.
            liveChainAtLane[lane] = chain;
            topLiveLane = std::max(topLiveLane, lane);
        }
        if (input.canonicalRow[i] < 0)
            continue;
        const int chain = chainOfRow[input.canonicalRow[i]];
        const qint64 lane = chainLane[chain];
        const int parentCount = input.parentCount(i);
        const bool isMerge = parentCount >= 2;
        qint64 nodeColor = chainColor[chain];
        if (isMerge) {
            const int secondParent = input.parent(i, 1);
            // A merge's node takes the colour of the chain it brings in, or that of the base lane
            // when the second parent is not in the list.
            nodeColor = secondParent >= 0 ? chainColor[chainOfRow[secondParent]] : 0;
        }
        qint64 widestLane = lane;
        edges.clear();

        // Lane 0 ignores the base chain's span and runs from the first row to the last. A base
        // commit splits it into two halves that meet at the node, without the upper half in the
        // first row and the lower half in the last.
        if (baseChain >= 0 && chain == baseChain) {
            if (i > 0)
                edges.push_back({0, -1, 0});
            if (i < n - 1)
                edges.push_back({-1, 0, 0});
        } else {
            edges.push_back({0, 0, 0});
        }

        for (qint64 liveLane = 1; liveLane <= topLiveLane; ++liveLane) {
            const int live = liveChainAtLane[liveLane];
            if (live < 0)
                continue;
            if (lastRow[live] < i) {
                liveChainAtLane[liveLane] = -1;
                continue;
            }
            const qint64 color = chainColor[live];
            if (live == chain) {
                if (i > firstRow[live])
                    edges.push_back({liveLane, -1, color});
                if (i < lastRow[live])
                    edges.push_back({-1, liveLane, color});
            } else if (i > firstRow[live]) {
                // In the first row of another chain nothing passes through: its line begins at
                // this row's node, with the parent edge added below.
                edges.push_back({liveLane, liveLane, color});
            }
            widestLane = std::max(widestLane, liveLane);
        }
        while (topLiveLane > 0 && liveChainAtLane[topLiveLane] < 0)
            --topLiveLane;

        for (int k = 0; k < parentCount; ++k) {
            const int parent = input.parent(i, k);
            if (parent >= 0) {
                const int parentChain = chainOfRow[parent];
                const qint64 parentLane = chainLane[parentChain];
                // Equal lanes mean the same chain, whose line is already drawn above. A parent's
                // chain reaches up to this row at least, and overlapping spans never share a lane.
                if (parentLane != lane) {
                    edges.push_back({-1, parentLane, k == 0 ? nodeColor : chainColor[parentChain]});
                    widestLane = std::max(widestLane, parentLane);
                }
            } else if (lane != 0) {
                // A parent that is not in the list is led into lane 0. A node already in that lane
                // needs no further line.
                edges.push_back({-1, 0, k == 0 ? nodeColor : 0});
            }
        }

        const bool isHead = !isParent[input.canonicalRow[i]];
        // Added commits can move lanes or lengthen lines, so each old row is compared with the new
        // result before its object is kept. The old last row of the base chain, for one, gains the
        // lower half of lane 0 once rows follow it.
        const std::shared_ptr<const TSLCommitGraphRow> &before
            = i < kept ? extended->m_rows[i] : std::shared_ptr<const TSLCommitGraphRow>();
        if (before && before->nodeLane() == lane && before->nodeColorIndex() == nodeColor
            && before->isMerge() == isMerge && before->isHead() == isHead && before->laneCount() == widestLane + 1
            && before->edges() == edges)
            m_rows[i] = before;
        else
            m_rows[i]
                = std::make_shared<const TSLCommitGraphRow>(lane, nodeColor, isMerge, isHead, widestLane + 1, edges);
        m_spanIndexByRow[i] = spanIndexOfChain[chain];
        m_laneCount = std::max(m_laneCount, widestLane + 1);
    }

    // Names of the lanes by colour; a name met before is not repeated.
    QList<TSLCommitGraphBranch> branches;
    // In a comparison without a base chain, lane 0 is still drawn and needs a name. Added first,
    // this entry stays ahead of others of colour 0 in the stable sort, so its name wins over a
    // later duplicate.
    if (baseChain < 0 && !sideByCommitHash.isEmpty()) {
        branches.append({0, 0, TSLCommitGraphBranch::RoleBase,
                         outsideSourceName.isEmpty() ? QStringLiteral("base") : outsideSourceName});
    }
    for (int chain = 0; chain < chainCount; ++chain) {
        if (chainLane[chain] < 0)
            continue;
        QString name = chainNames[chain];
        if (name.isEmpty() && firstCommitRow[chain] >= 0)
            name = commits[firstCommitRow[chain]]->shortHash();
        if (name.isEmpty())
            name = QStringLiteral("branch");
        const TSLCommitGraphBranch::Role role = chain == baseChain ? TSLCommitGraphBranch::RoleBase
            : chain == branchChain                                 ? TSLCommitGraphBranch::RoleBranch
                                                                   : TSLCommitGraphBranch::RoleOther;
        branches.append({chainColor[chain], chainLane[chain], role, name});
    }
    std::stable_sort(
        branches.begin(), branches.end(),
        [](const TSLCommitGraphBranch &a, const TSLCommitGraphBranch &b) { return a.colorIndex < b.colorIndex; });
    for (const TSLCommitGraphBranch &branch : branches) {
        const bool named = !branch.name.isEmpty();
        if (named && std::any_of(m_branches.cbegin(), m_branches.cend(), [&](const TSLCommitGraphBranch &kept) {
                return kept.name == branch.name;
            }))
            continue;
        m_branches.append(branch);
    }
}

std::shared_ptr<const TSLCommitGraphRow> TSLCommitGraphLayout::rowForCommitHash(const QString &commitHash) const
{
    // A repeated hash leads to its last row, where its chain is recorded too.
    const auto found = m_input->rowIndexByHash.constFind(commitHash);
    return found == m_input->rowIndexByHash.constEnd() ? nullptr : m_rows[found.value()];
}

std::shared_ptr<const TSLCommitGraphRow> TSLCommitGraphLayout::rowAt(qsizetype index) const
{
    // Going through the canonical row makes all copies of a repeated commit return one shared
    // object.
    const int row = index >= 0 && index < commitCount() ? m_input->canonicalRow[index] : CommitGraphNoRow;
    return row < 0 ? nullptr : m_rows[row];
}

qint64 TSLCommitGraphLayout::chainIndexForCommitHash(const QString &commitHash) const
{
    const auto found = m_input->rowIndexByHash.constFind(commitHash);
    return found == m_input->rowIndexByHash.constEnd() ? -1 : m_spanIndexByRow[found.value()];
}
