// Splitting an ensemble over MPI ranks and gathering its samples on rank 0; without MPI (or
// without mpirun) one process does it all.
#include "cli/mpi_processes.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <thread>

#ifdef SKIZZA_MPI
#include <mpi.h>
#endif

namespace cli {

namespace {

#ifdef SKIZZA_MPI
// Open MPI's mpirun sets OMPI_COMM_WORLD_SIZE; MPICH's and PMIx launchers set the others. A
// program started otherwise never calls MPI_Init, so it needs no MPI runtime.
bool StartedByMpirun() {
  // Any one of these variables being set is enough; their values are not read.
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMI_SIZE", "PMIX_RANK"})
    if (std::getenv(name))
      return true;
  return false;
}

// MPI counts are ints: long buffers go in pieces.
constexpr std::int64_t Piece = std::numeric_limits<int>::max() / 8;

template <typename T> void SendAll(const T* data, std::int64_t count, MPI_Datatype type, int to) {
  // The "|| at == 0" lets the loop run once for an empty buffer, sending one zero-length message
  // that the matching ReceiveAll consumes, and the break ends it there. With count = Piece + 5,
  // two messages go out, of Piece and of 5 elements.
  for (std::int64_t at = 0; at < count || at == 0; at += Piece) {
    MPI_Send(data + at, static_cast<int>(std::min(Piece, count - at)), type, to, 0, MPI_COMM_WORLD);
    if (count == 0)
      break;
  }
}

// Must be called with the same count as the sender's SendAll so the pieces pair up one to one.
// With count 0 it takes the single empty message.
template <typename T> void ReceiveAll(T* data, std::int64_t count, MPI_Datatype type, int from) {
  for (std::int64_t at = 0; at < count || at == 0; at += Piece) {
    MPI_Recv(data + at, static_cast<int>(std::min(Piece, count - at)), type, from, 0,
             MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    if (count == 0)
      break;
  }
}

// The failure messages of a share, each ended by a zero byte.
std::vector<char> Packed(const std::vector<std::string>& messages) {
  // Messages "ab" and "" pack as 'a', 'b', 0, 0. An empty message still takes its zero byte, so
  // the receiver can assign messages to runs in order.
  std::vector<char> packed;
  for (const std::string& m : messages) {
    packed.insert(packed.end(), m.begin(), m.end());
    packed.push_back('\0');
  }
  return packed;
}
#endif

} // namespace

TProcesses::TProcesses() {
#ifdef SKIZZA_MPI
  // Without a launcher the object stays rank 0 of 1 and never calls MPI.
  if (!StartedByMpirun())
    return;
  int initialised = 0;
  MPI_Initialized(&initialised);
  // When MPI was initialised elsewhere, FJoined stays false. This object then keeps rank 0 of size
  // 1 and never finalises MPI.
  if (initialised)
    return;
  MPI_Init(nullptr, nullptr);
  FJoined = true;
  MPI_Comm_rank(MPI_COMM_WORLD, &FRank);
  MPI_Comm_size(MPI_COMM_WORLD, &FSize);
  MPI_Comm local;
  // Splitting by shared memory groups the ranks on this computer. Only that group's size is kept,
  // in FLocal, and the communicator is freed at once.
  MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, FRank, MPI_INFO_NULL, &local);
  MPI_Comm_size(local, &FLocal);
  MPI_Comm_free(&local);
#endif
}

TProcesses::~TProcesses() {
#ifdef SKIZZA_MPI
  if (!FJoined)
    return;
  // A rank done early waits here asleep: MPI's own waiting keeps a core busy that rank 0 wants
  // for the bands.
  MPI_Request request;
  MPI_Ibarrier(MPI_COMM_WORLD, &request);
  // MPI_Finalize is reached only after the barrier completes, that is, after every rank has
  // entered it.
  for (int done = 0; MPI_Test(&request, &done, MPI_STATUS_IGNORE), !done;)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  MPI_Finalize();
#endif
}

std::pair<std::int64_t, std::int64_t> TProcesses::ShareOf(std::int64_t runs) const {
  // Integer division spreads the remainder. With 10 runs on 3 ranks the shares start at 0, 3 and 6
  // with counts 3, 3 and 4, covering every run exactly once.
  const std::int64_t first = runs * FRank / FSize;
  const std::int64_t end = runs * (FRank + 1) / FSize;
  return {first, end - first};
}

TEnsembleSamples TProcesses::Gather(TEnsembleSamples&& mine, std::int64_t runs,
                                    std::int64_t valuesPerRun) const {
  // A single process already holds every run, so its samples are returned as they are.
  if (FSize == 1)
    return std::move(mine);
#ifdef SKIZZA_MPI
  static_assert(sizeof(TEnsembleRunState) == 1, "run states travel as bytes");
  if (FRank != 0) {
    // The order here (values, states, message size, messages) must match the receives on rank 0
    // below, since all use tag 0 and pair in order.
    SendAll(mine.Values.data(), static_cast<std::int64_t>(mine.Values.size()), MPI_DOUBLE, 0);
    SendAll(mine.States.data(), mine.Count, MPI_BYTE, 0);
    const std::vector<char> packed = Packed(mine.Messages);
    const std::int64_t size = static_cast<std::int64_t>(packed.size());
    MPI_Send(&size, 1, MPI_INT64_T, 0, 0, MPI_COMM_WORLD);
    SendAll(packed.data(), size, MPI_CHAR, 0);
    return {};
  }
  TEnsembleSamples all;
  all.Count = runs;
  all.Values.resize(runs * valuesPerRun);
  all.States.resize(runs);
  all.Messages.resize(runs);
  // Rank 0's share starts at run 0, so its samples go to the front of the full arrays before the
  // other ranks' are received.
  std::copy(mine.Values.begin(), mine.Values.end(), all.Values.begin());
  std::copy(mine.States.begin(), mine.States.end(), all.States.begin());
  std::move(mine.Messages.begin(), mine.Messages.end(), all.Messages.begin());
  mine = {};
  for (int rank = 1; rank < FSize; ++rank) {
    // The same formula as ShareOf, so each receive lands at the offset of the runs that rank ran.
    const std::int64_t first = runs * rank / FSize;
    const std::int64_t count = runs * (rank + 1) / FSize - first;
    ReceiveAll(all.Values.data() + first * valuesPerRun, count * valuesPerRun, MPI_DOUBLE, rank);
    ReceiveAll(all.States.data() + first, count, MPI_BYTE, rank);
    std::int64_t size = 0;
    MPI_Recv(&size, 1, MPI_INT64_T, rank, 0, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    std::vector<char> packed(size);
    ReceiveAll(packed.data(), size, MPI_CHAR, rank);
    auto at = packed.begin();
    // Messages are cut at zero bytes and assigned to consecutive runs. The at != end test stops
    // early when fewer messages arrive than runs, leaving the rest empty.
    for (std::int64_t run = first; run < first + count && at != packed.end(); ++run) {
      const auto end = std::find(at, packed.end(), '\0');
      all.Messages[run].assign(at, end);
      at = end == packed.end() ? end : end + 1;
    }
  }
  return all;
#else
  assert(false && "a single process has no ranks to gather from");
  (void)runs;
  (void)valuesPerRun;
  return std::move(mine);
#endif
}

void TProcesses::Abort(int code) const {
#ifdef SKIZZA_MPI
  // When joined, MPI_Abort ends every rank. Otherwise std::exit ends only this process.
  if (FJoined)
    MPI_Abort(MPI_COMM_WORLD, code);
#endif
  std::exit(code);
}

bool TProcesses::AllAgree(bool ok) const {
#ifdef SKIZZA_MPI
  if (FSize > 1) {
    int mine = ok ? 1 : 0, all = 0;
    // The minimum of the 1s and 0s is 1 only when every rank passed true. Every rank must call
    // this, since the reduction waits for all of them.
    MPI_Allreduce(&mine, &all, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
    return all == 1;
  }
#endif
  return ok;
}

} // namespace cli
