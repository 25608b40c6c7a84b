// The solver state, its work arrays and their allocation routines.
//
// The arrays come from the process heap (malloc/free), not from the host's
// allocator, so that they outlive the call that started the solve; the host
// releases them through teardown -> free_work.
#include <cstdlib>
#include <cstring>

#include "host.h"
#include "routines.h"

namespace zefmin {

SolverState zs;

double* d1_malloc(int count, int zero) {
  if (count < 1) count = 1;
  double* p = static_cast<double*>(std::malloc(sizeof(double) * count));
  if (p == nullptr) internal_error("d1_malloc: memory error: malloc failed");
  if (zero) std::memset(p, 0, sizeof(double) * count);
  return p;
}

int* i1_malloc(int count, int zero) {
  if (count < 1) count = 1;
  int* p = static_cast<int*>(std::malloc(sizeof(int) * count));
  if (p == nullptr) internal_error("i1_malloc: memory error: malloc failed");
  if (zero) std::memset(p, 0, sizeof(int) * count);
  return p;
}

int* l1_malloc(int count, int zero) {
  if (count < 1) count = 1;
  int* p = static_cast<int*>(std::malloc(sizeof(int) * count));
  if (p == nullptr) internal_error("l1_malloc: memory error: malloc failed");
  if (zero) std::memset(p, 0, sizeof(int) * count);
  return p;
}

// A matrix of rows x cols doubles, zero-filled: an array of row pointers
// into one block that holds the rows one after the other. One block instead
// of one per row keeps the allocation cheap for tall matrices such as the
// history table, whose row count is the iteration limit.
double** d2_malloc(int rows, int cols) {
  if (rows < 1) rows = 1;
  if (cols < 1) cols = 1;
  double** p = static_cast<double**>(std::malloc(sizeof(double*) * rows));
  if (p == nullptr) internal_error("d2_malloc: memory error: malloc failed");
  double* block = static_cast<double*>(
      std::calloc(static_cast<size_t>(rows) * static_cast<size_t>(cols),
                  sizeof(double)));
  if (block == nullptr) {
    std::free(p);
    internal_error("d2_malloc: memory error: malloc failed");
  }
  for (int i = 0; i < rows; i++) p[i] = block + static_cast<size_t>(i) * cols;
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
  void* ptr;  // address of the member
  int rows;   // vector: element count (extent + 1); matrix: rows + 1
  int cols;   // matrix: cols + 1
};

const int MAX_SLOTS = 128;

int build_slots(Slot* s) {
  SolverState& z = zs;
  const int n = z.n, nres = z.n + z.nlin + z.nonlin, ng = z.nlin + z.nonlin;
  const int n2 = 2 * nres, nq = z.nqpmax, nr2 = z.nres2;
  int k = 0;
  auto D = [&](double** p, int ext) { s[k++] = {KD, p, ext + 1, 0}; };
  auto I = [&](int** p, int ext) { s[k++] = {KI, p, ext + 1, 0}; };
  auto L = [&](int** p, int ext) { s[k++] = {KL, p, ext + 1, 0}; };
  auto M = [&](double*** p, int r, int c) { s[k++] = {KM, p, r + 1, c + 1}; };
  M(&z.itinfo, z.iterma, IT_COLS);
  D(&z.x, n); D(&z.x0, n); D(&z.x1, n); D(&z.x1_sav, n); D(&z.d, n);
  D(&z.d0, n); D(&z.dd, n); D(&z.difx, n); D(&z.res1_sav, n2 + 1);
  D(&z.gradf, n); D(&z.gtr, n); D(&z.gphi0, n); D(&z.gphi1, n);
  M(&z.cgrad, n, ng); D(&z.normgrad, ng);
  I(&z.perm, n); I(&z.perm1, n); I(&z.colno, n2);
  M(&z.qr, n, nres);
  D(&z.betaq, nres); D(&z.diag, nres); D(&z.cscal, nres); D(&z.colle, nres);
  if (z.hessian) M(&z.hess, n, n);
  M(&z.a, n, n); D(&z.adiag, n);
  I(&z.violis, 2 * z.nstep * nres); I(&z.genlist, nres);
  I(&z.act, n2); I(&z.act0, n2); I(&z.actlist, nres); I(&z.nonlist, ng);
  D(&z.u, n2); D(&z.u0, n2); D(&z.w, n2); D(&z.w1, n2);
  D(&z.res, n2); D(&z.res0, n2); D(&z.res1, n2); D(&z.resst, n2);
  D(&z.wb, nres); D(&z.slack, n2);
  D(&z.xlow, n); D(&z.xup, n); D(&z.low, nres); D(&z.up, nres);
  D(&z.xstart, n); D(&z.xuser, n); D(&z.xsc, n);
  L(&z.gradok, ng); L(&z.xlow_on, n); L(&z.xup_on, n);
  I(&z.nceval, ng); I(&z.ncgeval, ng); L(&z.cerr, ng);
  D(&z.np, nq); M(&z.xj, nq, nq); D(&z.ddual, nq); M(&z.r, nq, nq);
  D(&z.uq, nr2); D(&z.ud, nr2); I(&z.qp_wset, nr2);
  D(&z.dg, n); D(&z.adx, n); D(&z.rdx, n); D(&z.gdx, nres);
  D(&z.zupd, n); D(&z.yupd, n);
  D(&z.wv, n); D(&z.xsc0, n); D(&z.wy, n); D(&z.wz, n);
  D(&z.conval, ng); I(&z.dropnext, nres); I(&z.act_save, n2);
  D(&z.conval1, ng); D(&z.redfac, z.nstep > 2 ? z.nstep : 2);
  D(&z.qrcol, n); D(&z.qrtmp, n); D(&z.eqcol, n); D(&z.eqy, n);
  D(&z.eqscal, n + z.nlin); I(&z.eqperm, n + z.nlin);
  D(&z.wsolve, n); D(&z.subdiag, n); D(&z.updw2, n); D(&z.updw1, n);
  D(&z.gq, nq); D(&z.bq, nr2); D(&z.npi, nr2); D(&z.npe, nq);
  D(&z.xq, nq); D(&z.sq, nr2); D(&z.zq, nq); D(&z.rq, nr2);
  D(&z.xq0, nq); D(&z.uq0, nr2);
  I(&z.aiq, nr2); I(&z.qpfree, nr2); I(&z.qpallow, nr2); I(&z.aiq0, nr2);
  I(&z.eqcon, nres); I(&z.qpcon, nr2);
  D(&z.x0q, nq); D(&z.gradnz, nres); I(&z.droplist, nr2);
  L(&z.dnerr, ng);
  for (int j = 0; j < 6; j++) D(&z.dnc[j], ng);
  M(&z.xj_sav, nq, nq); M(&z.r_sav, nq, nq);
  for (int j = 0; j < 6; j++) D(&z.hgrad[j], n);
  return k;
}

}  // namespace

void alloc_work() {
  Slot s[MAX_SLOTS];
  int k = build_slots(s);
  for (int i = 0; i < k; i++) {
    switch (s[i].kind) {
      case KD: *static_cast<double**>(s[i].ptr) = d1_malloc(s[i].rows, 1); break;
      case KI: *static_cast<int**>(s[i].ptr) = i1_malloc(s[i].rows, 1); break;
      case KL: *static_cast<int**>(s[i].ptr) = l1_malloc(s[i].rows, 1); break;
      case KM:
        *static_cast<double***>(s[i].ptr) = d2_malloc(s[i].rows, s[i].cols);
        break;
    }
  }
}

// Releases in allocation order; each pointer is cleared once released, so a
// release that stops at a null array leaves a consistent state behind.
void free_work() {
  Slot s[MAX_SLOTS];
  int k = build_slots(s);
  for (int i = 0; i < k; i++) {
    switch (s[i].kind) {
      case KD: {
        double** p = static_cast<double**>(s[i].ptr);
        d1_free(*p);
        *p = nullptr;
        break;
      }
      case KI: {
        int** p = static_cast<int**>(s[i].ptr);
        i1_free(*p);
        *p = nullptr;
        break;
      }
      case KL: {
        int** p = static_cast<int**>(s[i].ptr);
        l1_free(*p);
        *p = nullptr;
        break;
      }
      case KM: {
        double*** p = static_cast<double***>(s[i].ptr);
        d2_free(*p, s[i].rows);
        *p = nullptr;
        break;
      }
    }
  }
}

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
