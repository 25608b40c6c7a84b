// The solver state, its work arrays and their allocation routines.
//
// The arrays come from the process heap (malloc/free), not from the host's
// allocator, so that they outlive the call that started the solve; the host
// releases them through teardown -> free_work.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host.h"
#include "solver.h"

namespace zefmin {

SolverState zs;

namespace {

// The allocations themselves, zero-filled; null when the heap refuses.
void* raw_vector(long long count, size_t size, int zero) {
  const size_t bytes = size * static_cast<size_t>(count < 1 ? 1 : count);
  void* p = std::malloc(bytes);
  if (p != nullptr && zero) std::memset(p, 0, bytes);
  return p;
}

// A matrix of rows x cols doubles, zero-filled: an array of row pointers
// into one block that holds the rows one after the other. One block instead
// of one per row keeps the allocation cheap for tall matrices such as the
// history table, whose row count is the iteration limit.
double** raw_matrix(long long nrow, long long ncol) {
  const size_t rows = static_cast<size_t>(nrow < 1 ? 1 : nrow);
  const size_t cols = static_cast<size_t>(ncol < 1 ? 1 : ncol);
  double** p = static_cast<double**>(std::malloc(sizeof(double*) * rows));
  if (p == nullptr) return nullptr;
  double* block =
      static_cast<double*>(std::calloc(rows * cols, sizeof(double)));
  if (block == nullptr) {
    std::free(p);
    return nullptr;
  }
  for (size_t i = 0; i < rows; i++) p[i] = block + i * cols;
  return p;
}

}  // namespace

double* d1_malloc(int count, int zero) {
  double* p = static_cast<double*>(raw_vector(count, sizeof(double), zero));
  if (p == nullptr) internal_error("d1_malloc: memory error: malloc failed");
  return p;
}

int* i1_malloc(int count, int zero) {
  int* p = static_cast<int*>(raw_vector(count, sizeof(int), zero));
  if (p == nullptr) internal_error("i1_malloc: memory error: malloc failed");
  return p;
}

int* l1_malloc(int count, int zero) {
  int* p = static_cast<int*>(raw_vector(count, sizeof(int), zero));
  if (p == nullptr) internal_error("l1_malloc: memory error: malloc failed");
  return p;
}

double** d2_malloc(int rows, int cols) {
  double** p = raw_matrix(rows, cols);
  if (p == nullptr) internal_error("d2_malloc: memory error: malloc failed");
  return p;
}

void d1_free(double* p) {
  if (p == nullptr) internal_error("d1_free: memory error: pointer is null");
  std::free(p);
}

void i1_free(int* p) {
  if (p == nullptr) internal_error("i1_free: memory error: pointer is null");
  std::free(p);
}

void l1_free(int* p) {
  if (p == nullptr) internal_error("l1_free: memory error: pointer is null");
  std::free(p);
}

// Releases the block of the rows, then the row-pointer array.
void d2_free(double** p, int rows) {
  (void)rows;
  if (p == nullptr || p[0] == nullptr)
    internal_error("d2_free: memory error: pointer is null");
  std::free(p[0]);
  std::free(p);
}

void reset_state() { std::memset(static_cast<void*>(&zs), 0, sizeof(zs)); }

namespace {

// One table drives both allocation and release, so that the two walk the
// arrays in the same order with the same extents.
enum Kind { KD, KI, KL, KM };  // double vector, int vector, logical, matrix

struct Slot {
  Kind kind;
  void* ptr;       // address of the member
  long long rows;  // vector: element count (extent + 1); matrix: rows + 1
  long long cols;  // matrix: cols + 1
};

const int MAX_SLOTS = 128;

// The work arrays of the dimensions in `z`, pointing into `z`, but for
// those of the dual QP (build_dual_slots). Extents are counted in 64 bits,
// so that the byte total of any dimensions can be computed and refused
// before an int extent could overflow.
int build_slots(SolverState& z, Slot* s) {
  const int n = z.n, nres = z.n + z.nlin + z.nonlin, ng = z.nlin + z.nonlin;
  const int n2 = 2 * nres, nq = z.nqpmax, nr2 = z.nres2;
  int k = 0;
  auto D = [&](double** p, long long ext) { s[k++] = {KD, p, ext + 1, 0}; };
  auto I = [&](int** p, long long ext) { s[k++] = {KI, p, ext + 1, 0}; };
  auto L = [&](int** p, long long ext) { s[k++] = {KL, p, ext + 1, 0}; };
  auto M = [&](double*** p, long long r, long long c) {
    s[k++] = {KM, p, r + 1, c + 1};
  };
  M(&z.itinfo, z.iterma, IT_COLS);
  D(&z.x, n); D(&z.x0, n); D(&z.x1, n); D(&z.x1_sav, n); D(&z.d, n);
  D(&z.d0, n); D(&z.dd, n); D(&z.difx, n); D(&z.res1_sav, n2 + 1);
  D(&z.gradf, n); D(&z.gtr, n); D(&z.gtrial, n); D(&z.gphi0, n); D(&z.gphi1, n);
  M(&z.cgrad, n, ng); D(&z.normgrad, ng);
  I(&z.perm, n); I(&z.perm1, n); I(&z.colno, n2);
  M(&z.qr, nres, n);
  D(&z.betaq, nres); D(&z.diag, nres); D(&z.cscal, nres); D(&z.colle, nres);
  if (z.hessian) M(&z.hess, n, n);
  M(&z.a, n, n); D(&z.adiag, n);
  I(&z.violis, 2LL * z.nstep * nres); I(&z.genlist, nres);
  I(&z.act, n2); I(&z.act0, n2); I(&z.actlist, nres); I(&z.nonlist, ng);
  D(&z.u, n2); D(&z.u0, n2); D(&z.w, n2); D(&z.w1, n2);
  D(&z.res, n2); D(&z.res0, n2); D(&z.res1, n2); D(&z.resst, n2);
  D(&z.wb, nres); D(&z.slack, n2);
  D(&z.xlow, n); D(&z.xup, n); D(&z.low, nres); D(&z.up, nres);
  D(&z.xstart, n); D(&z.xuser, n); D(&z.xsc, n);
  L(&z.gradok, ng); L(&z.xlow_on, n); L(&z.xup_on, n);
  I(&z.nceval, ng); I(&z.ncgeval, ng); L(&z.cerr, ng);
  D(&z.np, nq); D(&z.ddual, nq);
  D(&z.uq, nr2); D(&z.ud, nr2); I(&z.qp_wset, nr2);
  D(&z.dg, n); D(&z.adx, n); D(&z.rdx, n); D(&z.gdx, nres);
  D(&z.zupd, n); D(&z.yupd, n);
  D(&z.wv, n); D(&z.xsc0, n); D(&z.wy, n); D(&z.wz, n);
  D(&z.conval, ng); I(&z.dropnext, nres); I(&z.act_save, n2);
  D(&z.conval1, ng); D(&z.redfac, z.nstep > 2 ? z.nstep : 2);
  D(&z.qrcol, n); D(&z.qrtmp, n); D(&z.eqcol, n); D(&z.eqy, n);
  D(&z.eqscal, nres); I(&z.eqperm, nres); D(&z.eqrhs, nres);
  D(&z.wsolve, n); D(&z.subdiag, n); D(&z.updw2, n); D(&z.updw1, n);
  D(&z.gq, nq); D(&z.bq, nr2); D(&z.npi, nr2); D(&z.npe, nq);
  D(&z.xq, nq); D(&z.sq, nr2); D(&z.zq, nq); D(&z.rq, nr2);
  D(&z.xq0, nq); D(&z.uq0, nr2);
  I(&z.aiq, nr2); I(&z.qpfree, nr2); I(&z.qpallow, nr2); I(&z.aiq0, nr2);
  I(&z.eqcon, nres); I(&z.qpcon, nr2);
  D(&z.x0q, nq); D(&z.gradnz, nres); I(&z.droplist, nr2);
  L(&z.dnerr, ng); L(&z.gflat, n);
  for (int j = 0; j < 6; j++) D(&z.dnc[j], ng);
  for (int j = 0; j < 6; j++) D(&z.hgrad[j], n);
  return k;
}

// The dual QP's four (nqpmax) x (nqpmax) matrices: by far the largest
// arrays when there are many constraints (800 MB at n = 2000 with 1000
// constraints), and needed only by a step that runs the dual QP, so they
// are taken when it first runs in a solve (alloc_dual_qp_work).
const int DUAL_SLOTS = 4;
int build_dual_slots(SolverState& z, Slot* s) {
  const long long nq = z.nqpmax;
  double*** m[DUAL_SLOTS] = {&z.xj, &z.r, &z.xj_sav, &z.r_sav};
  for (int i = 0; i < DUAL_SLOTS; i++) s[i] = {KM, m[i], nq + 1, nq + 1};
  return DUAL_SLOTS;
}

// The extents that follow from the dimensions: the dual QP's variables
// (n and a slack per constraint) and the constraint sides.
void set_extents(SolverState& z) {
  z.nqpmax = z.n + (z.n + z.nlin + z.nonlin);
  z.nres2 = 2 * (z.n + z.nlin + z.nonlin);
}

double slot_bytes(const Slot& s) {
  const double r = static_cast<double>(s.rows < 1 ? 1 : s.rows);
  switch (s.kind) {
    case KD: return r * sizeof(double);
    case KI:
    case KL: return r * sizeof(int);
    case KM: {
      const double c = static_cast<double>(s.cols < 1 ? 1 : s.cols);
      return r * sizeof(double*) + r * c * sizeof(double);
    }
  }
  return 0;
}

double total_bytes(const Slot* s, int k) {
  double total = 0;
  for (int i = 0; i < k; i++) total += slot_bytes(s[i]);
  return total;
}

// Releases the arrays of slots 0 ... k-1 that are allocated and clears
// their pointers.
void release_slots(const Slot* s, int k) {
  for (int i = 0; i < k; i++) {
    if (s[i].kind == KD) {
      double** p = static_cast<double**>(s[i].ptr);
      std::free(*p);
      *p = nullptr;
    } else if (s[i].kind == KM) {
      double*** p = static_cast<double***>(s[i].ptr);
      if (*p != nullptr) std::free((*p)[0]);
      std::free(*p);
      *p = nullptr;
    } else {
      int** p = static_cast<int**>(s[i].ptr);
      std::free(*p);
      *p = nullptr;
    }
  }
}

// A state that only carries the dimensions; its pointers stay null.
void dims_only(SolverState& z, int n, int nlin, int nonlin) {
  std::memset(static_cast<void*>(&z), 0, sizeof z);
  z.n = n;
  z.nlin = nlin;
  z.nonlin = nonlin;
  set_extents(z);
}

// Takes the arrays of slots 0 ... k-1, or none: when the heap refuses one,
// those taken so far are released before the error. `total` is the byte
// total the message reports, `whose` names the arrays' owner in it.
void allocate_slots(const Slot* s, int k, double total, const char* whose) {
  for (int i = 0; i < k; i++) {
    int got = 0;
    switch (s[i].kind) {
      case KD: {
        double* p =
            static_cast<double*>(raw_vector(s[i].rows, sizeof(double), 1));
        *static_cast<double**>(s[i].ptr) = p;
        got = p != nullptr;
        break;
      }
      case KI:
      case KL: {
        int* p = static_cast<int*>(raw_vector(s[i].rows, sizeof(int), 1));
        *static_cast<int**>(s[i].ptr) = p;
        got = p != nullptr;
        break;
      }
      case KM: {
        double** p = raw_matrix(s[i].rows, s[i].cols);
        *static_cast<double***>(s[i].ptr) = p;
        got = p != nullptr;
        break;
      }
    }
    if (!got) {
      release_slots(s, i);
      char what[64];
      if (s[i].kind == KM)
        std::snprintf(what, sizeof what, "%lld x %lld doubles", s[i].rows,
                      s[i].cols);
      else
        std::snprintf(what, sizeof what, "%lld %s", s[i].rows,
                      s[i].kind == KD ? "doubles" : "ints");
      // The machine's memory, not a fault of the solver: no internal
      // error's head.
      char msg[320];
      std::snprintf(msg, sizeof msg,
                    "the machine's memory refused %.0f bytes (%.1f MB) for a "
                    "work array of %s%s; the work arrays of this problem take "
                    "%.1f MB in all, below the ceiling of %.0f GB: free "
                    "memory or solve a smaller problem",
                    slot_bytes(s[i]), slot_bytes(s[i]) / 1e6, what, whose,
                    total / 1e6, WORK_BYTES_MAX / 1e9);
      host_fatal(msg);
    }
  }
}

}  // namespace

double work_bytes(int n, int nlin, int nonlin, int iterma, int nstep,
                  int hessian) {
  SolverState z;
  dims_only(z, n, nlin, nonlin);
  z.iterma = iterma;
  z.nstep = nstep;
  z.hessian = hessian;
  Slot s[MAX_SLOTS];
  return total_bytes(s, build_slots(z, s));
}

double dual_qp_bytes(int n, int nlin, int nonlin) {
  SolverState z;
  dims_only(z, n, nlin, nonlin);
  Slot s[DUAL_SLOTS];
  return total_bytes(s, build_dual_slots(z, s));
}

// Takes every work array but the dual QP's, or none: a problem whose arrays
// exceed the ceiling is refused before the first allocation.
void alloc_work() {
  set_extents(zs);
  Slot s[MAX_SLOTS];
  const int k = build_slots(zs, s);
  const double total = total_bytes(s, k);
  if (total > WORK_BYTES_MAX)
    internal_error("the work arrays of this problem would take %.1f GB, "
                   "more than the limit of %.0f GB",
                   total / 1e9, WORK_BYTES_MAX / 1e9);
  allocate_slots(s, k, total, "");
}

// The dual QP's matrices, taken when it first runs in a solve and kept
// until free_work. The ceiling counts them with the arrays already taken.
void alloc_dual_qp_work() {
  if (zs.xj != nullptr) return;
  Slot m[MAX_SLOTS];
  const double base = total_bytes(m, build_slots(zs, m));
  Slot s[DUAL_SLOTS];
  const int k = build_dual_slots(zs, s);
  const double total = base + total_bytes(s, k);
  if (total > WORK_BYTES_MAX)
    internal_error("the dual QP of this problem needs work arrays of %.1f "
                   "GB, %.1f GB in all with the other work arrays, more than "
                   "the limit of %.0f GB",
                   (total - base) / 1e9, total / 1e9, WORK_BYTES_MAX / 1e9);
  allocate_slots(s, k, total, " for the dual QP");
}

namespace {

// Releases the arrays of the slot table in allocation order, the dual QP's
// matrices last where they were taken; each pointer is cleared once
// released. Strictly (held_only 0) every array must be held, and a null one
// is an internal error, which leaves a consistent state behind; with
// held_only 1 whatever is held is released and the rest skipped (none after
// a teardown, the untaken ones or a matrix's rows after a failed
// allocation), never an error.
void release_slots(int held_only) {
  Slot s[MAX_SLOTS];
  int k = build_slots(zs, s);
  {
    Slot q[DUAL_SLOTS];
    const int kq = build_dual_slots(zs, q);
    for (int i = 0; i < kq; i++)
      if (held_only || *static_cast<double***>(q[i].ptr) != nullptr)
        s[k++] = q[i];
  }
  for (int i = 0; i < k; i++) {
    switch (s[i].kind) {
      case KD: {
        double** p = static_cast<double**>(s[i].ptr);
        if (held_only && *p == nullptr) break;
        d1_free(*p);
        *p = nullptr;
        break;
      }
      case KI: {
        int** p = static_cast<int**>(s[i].ptr);
        if (held_only && *p == nullptr) break;
        i1_free(*p);
        *p = nullptr;
        break;
      }
      case KL: {
        int** p = static_cast<int**>(s[i].ptr);
        if (held_only && *p == nullptr) break;
        l1_free(*p);
        *p = nullptr;
        break;
      }
      case KM: {
        double*** p = static_cast<double***>(s[i].ptr);
        if (held_only && *p == nullptr) break;
        if (held_only && (*p)[0] == nullptr) {
          std::free(*p);
        } else {
          d2_free(*p, s[i].rows);
        }
        *p = nullptr;
        break;
      }
    }
  }
}

}  // namespace

void free_work() { release_slots(0); }

void free_held_work() { release_slots(1); }

void close_files() {
  if (zs.mesfile != nullptr) {
    std::fclose(zs.mesfile);
    zs.mesfile = nullptr;
  }
  if (zs.protfile != nullptr) {
    std::fclose(zs.protfile);
    zs.protfile = nullptr;
  }
}

}  // namespace zefmin
