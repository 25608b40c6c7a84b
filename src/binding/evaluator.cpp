// The evaluation of the user's functions for zefmin(): instead of an R
// evaluation function that the adapters call for every request, zefmin()
// hands the binding the user's functions with the scaling and the answers
// taken at the start point (.native_evaluator, R/evaluator.R), and the
// binding calls the user's functions itself. Per request it converts the
// solver's point to the user's units (times parscale, kept inside the
// bounds against rounding), checks the answer's shape, scales it for the
// solver and caches it, without running any R code of its own.
//
// The caches spare the user's functions a second call at a point they have
// answered for in this solve:
//   - the values of fn and con: the value at an anchor point and at the
//     points that differ from it in one coordinate (the points of the
//     differences there, the line searches of a step that moves one
//     variable), a few per coordinate; a point that differs from the
//     anchor, the last point, the anchor's points and the last few anchors
//     in more than one coordinate becomes the anchor (the last point, a
//     point of the anchor's or an earlier anchor near it does otherwise),
//     and the last few anchors stay known. The
//     answers at the start
//     point and at the points of the start slopes (R/scaling.R) come in as
//     the first anchor and its points.
//   - the gradient of fn and the Jacobian of con at the last point asked for
//     (first: the start point).
// The answers at the returned point, where the caches hold them, and those
// of the values at the points around it go back to R with the run
// information (native_info), so that the result's value and the verdict
// need no further call, nor a further run of the same zefmin() call, whose
// caches take them in (fn_near, con_near) beside its own start's answers.
#include <cstdio>
#include <cstring>
#include <new>

#include "problem.h"

namespace zefmin {

namespace {

// The values of a function of n variables with k values per point, at an
// anchor point and at points that differ from it in one coordinate (up to
// `cap` per coordinate, the newest kept).
struct ValueStore {
  int n = 0, k = 0, cap = 0;
  int has_anchor = 0, anchor_known = 0;
  double* anchor = nullptr;  // n
  double* anchor_val = nullptr;  // k
  // the last point inserted and its values
  int has_last = 0;
  double* last = nullptr;
  double* last_val = nullptr;
  // per coordinate: the number of points held, the next slot to reuse, the
  // coordinates' values, the values of the function (allocated on first
  // use), and the coordinates that hold points (to clear them)
  int* count = nullptr;
  int* next = nullptr;
  double** coord = nullptr;
  double** vals = nullptr;
  int* touched = nullptr;
  int ntouched = 0;
  // the anchors before the current one and their values, the newest kept
  int nold = 0, old_next = 0;
  double* old_x = nullptr;  // kOldAnchors x n
  double* old_val = nullptr;  // kOldAnchors x k
  // room for an earlier anchor that becomes the anchor again
  double* spare = nullptr;  // n
  double* spare_val = nullptr;  // k
  // room for the points of one coordinate while one of them becomes the
  // anchor (cap coordinates and their values, and the anchor's values)
  double* move_coord = nullptr;
  double* move_val = nullptr;
  double* move_anchor_val = nullptr;  // k
};

// Room for the points of every difference scheme along one coordinate (the
// extrapolated one takes six besides the point itself). The points of all
// coordinates together hold at most kStoreBudget values of the function;
// beyond that only the anchor and the last point are kept.
const int kPerCoordinate = 6;
// The anchors kept besides the current one: a point left for a trial step
// that is not taken is the anchor again afterwards, and the returned point
// is often one of them; and the trial points of a step-size selection (each
// an anchor of its own) come back when a step is tried again after the
// metric's restart, or when the full step of each iteration ends on the
// same corner of the box. A lookup leaves an anchor at its second
// differing coordinate, so the many cost little.
const int kOldAnchors = 32;
const double kStoreBudget = 4.0 * 1024 * 1024;

double* alloc_doubles(long long len) {
  if (len < 1) len = 1;
  return reinterpret_cast<double*>(R_alloc(len, sizeof(double)));
}

void store_init(ValueStore* s, int n, int k) {
  s->n = n;
  s->k = k;
  s->cap = static_cast<double>(n) * kPerCoordinate * (k + 1) <= kStoreBudget
               ? kPerCoordinate
               : 0;
  s->anchor = alloc_doubles(n);
  s->anchor_val = alloc_doubles(k);
  s->last = alloc_doubles(n);
  s->last_val = alloc_doubles(k);
  s->old_x = alloc_doubles(static_cast<long long>(kOldAnchors) * n);
  s->old_val = alloc_doubles(static_cast<long long>(kOldAnchors) * k);
  s->spare = alloc_doubles(n);
  s->spare_val = alloc_doubles(k);
  if (s->cap > 0) {
    s->count = reinterpret_cast<int*>(R_alloc(n, sizeof(int)));
    s->next = reinterpret_cast<int*>(R_alloc(n, sizeof(int)));
    s->touched = reinterpret_cast<int*>(R_alloc(n, sizeof(int)));
    s->coord = reinterpret_cast<double**>(R_alloc(n, sizeof(double*)));
    s->vals = reinterpret_cast<double**>(R_alloc(n, sizeof(double*)));
    for (int i = 0; i < n; i++) {
      s->count[i] = s->next[i] = 0;
      s->coord[i] = s->vals[i] = nullptr;
    }
    s->move_coord = alloc_doubles(s->cap);
    s->move_val = alloc_doubles(static_cast<long long>(s->cap) * k);
    s->move_anchor_val = alloc_doubles(k);
  }
}

// The coordinate in which x differs from p; -1 for none, -2 for more than
// one.
int differing(const double* p, const double* x, int n) {
  int at = -1;
  for (int i = 0; i < n; i++) {
    if (x[i] != p[i]) {
      if (at >= 0) return -2;
      at = i;
    }
  }
  return at;
}

// Whether x differs from p in exactly two coordinates, *c1 < *c2.
int differing_two(const double* p, const double* x, int n, int* c1, int* c2) {
  int found = 0;
  for (int i = 0; i < n; i++) {
    if (x[i] == p[i]) continue;
    if (found == 2) return 0;
    *(found == 0 ? c1 : c2) = i;
    found++;
  }
  return found == 2;
}

const double* store_lookup(const ValueStore* s, const double* x) {
  if (s->has_last && differing(s->last, x, s->n) == -1) return s->last_val;
  if (!s->has_anchor) return nullptr;
  const int i = differing(s->anchor, x, s->n);
  if (i == -1 && s->anchor_known) return s->anchor_val;
  if (i >= 0 && s->cap > 0) {
    for (int e = 0; e < s->count[i]; e++)
      if (s->coord[i][e] == x[i])
        return s->vals[i] + static_cast<long long>(e) * s->k;
  }
  for (int o = 0; o < s->nold; o++)
    if (differing(s->old_x + static_cast<long long>(o) * s->n, x, s->n) == -1)
      return s->old_val + static_cast<long long>(o) * s->k;
  return nullptr;
}

// The answer at x from the store, made the last point's (so that the
// points of differences around x find it as their anchor); null when the
// store does not hold x.
const double* store_recall(ValueStore* s, const double* x) {
  const double* v = store_lookup(s, x);
  if (v == nullptr || v == s->last_val) return v;
  std::memcpy(s->last, x, sizeof(double) * s->n);
  std::memcpy(s->last_val, v, sizeof(double) * s->k);
  s->has_last = 1;
  return s->last_val;
}

void store_new_anchor(ValueStore* s, const double* x, const double* v) {
  if (s->has_anchor && s->anchor_known) {
    const long long o = s->old_next;
    std::memcpy(s->old_x + o * s->n, s->anchor, sizeof(double) * s->n);
    std::memcpy(s->old_val + o * s->k, s->anchor_val, sizeof(double) * s->k);
    s->old_next = (s->old_next + 1) % kOldAnchors;
    if (s->nold < kOldAnchors) s->nold++;
  }
  std::memcpy(s->anchor, x, sizeof(double) * s->n);
  s->has_anchor = 1;
  s->anchor_known = v != nullptr;
  if (v != nullptr) std::memcpy(s->anchor_val, v, sizeof(double) * s->k);
  for (int t = 0; t < s->ntouched; t++) {
    const int i = s->touched[t];
    s->count[i] = s->next[i] = 0;
  }
  s->ntouched = 0;
}

// Keeps the values v at the point that differs from the anchor in
// coordinate i only, where it is xi (the newest cap points per coordinate).
void store_put(ValueStore* s, int i, double xi, const double* v) {
  if (s->coord[i] == nullptr) {
    s->coord[i] = alloc_doubles(s->cap);
    s->vals[i] = alloc_doubles(static_cast<long long>(s->cap) * s->k);
  }
  if (s->count[i] == 0) s->touched[s->ntouched++] = i;
  int e = 0;
  while (e < s->count[i] && s->coord[i][e] != xi) e++;
  if (e == s->count[i]) {
    if (s->count[i] < s->cap) {
      s->count[i]++;
    } else {
      e = s->next[i];
      s->next[i] = (s->next[i] + 1) % s->cap;
    }
  }
  s->coord[i][e] = xi;
  std::memcpy(s->vals[i] + static_cast<long long>(e) * s->k, v,
              sizeof(double) * s->k);
}

// When x differs from the anchor in two coordinates and agrees in one of
// them with a point held there (the anchor moved along that coordinate to
// a new iterate, whose differences along it came first): that point becomes
// the anchor, with the old anchor and its other points in that coordinate
// as its points there. Returns whether it did.
int store_move_anchor(ValueStore* s, const double* x) {
  int c1 = 0, c2 = 0;
  if (!differing_two(s->anchor, x, s->n, &c1, &c2)) return 0;
  for (int pass = 0; pass < 2; pass++) {
    const int c = pass == 0 ? c1 : c2;
    int e = 0;
    while (e < s->count[c] && s->coord[c][e] != x[c]) e++;
    if (e == s->count[c]) continue;
    // the coordinate's other points, and the anchor, before they are cleared
    const long long k = s->k;
    int kept = 0;
    for (int t = 0; t < s->count[c]; t++) {
      if (t == e) continue;
      s->move_coord[kept] = s->coord[c][t];
      std::memcpy(s->move_val + kept * k, s->vals[c] + t * k,
                  sizeof(double) * k);
      kept++;
    }
    const double old_c = s->anchor[c];
    const int old_known = s->anchor_known;
    if (old_known)
      std::memcpy(s->move_anchor_val, s->anchor_val, sizeof(double) * k);
    std::memcpy(s->spare, s->anchor, sizeof(double) * s->n);
    s->spare[c] = x[c];
    std::memcpy(s->spare_val, s->vals[c] + e * k, sizeof(double) * k);
    store_new_anchor(s, s->spare, s->spare_val);
    for (int t = 0; t < kept; t++)
      store_put(s, c, s->move_coord[t], s->move_val + t * k);
    if (old_known) store_put(s, c, old_c, s->move_anchor_val);
    return 1;
  }
  return 0;
}

// Keeps the values v at x; `last`: x becomes the last point.
void store_insert(ValueStore* s, const double* x, const double* v, int last) {
  if (!s->has_anchor) {
    store_new_anchor(s, x, v);
  } else {
    int i = differing(s->anchor, x, s->n);
    // a point near the last one rather than the anchor: the last point
    // becomes the anchor (the first difference point of a new iterate)
    if (i == -2 && s->has_last && differing(s->last, x, s->n) >= 0) {
      store_new_anchor(s, s->last, s->last_val);
      i = differing(s->anchor, x, s->n);
    }
    // or near one of the anchor's points (see store_move_anchor)
    if (i == -2 && s->cap > 0 && store_move_anchor(s, x))
      i = differing(s->anchor, x, s->n);
    // or near an earlier anchor (the differences at a point left for trial
    // steps that were not taken): that one is the anchor again
    for (int o = 0; i == -2 && o < s->nold; o++) {
      const double* ox = s->old_x + static_cast<long long>(o) * s->n;
      if (differing(ox, x, s->n) < 0) continue;
      std::memcpy(s->spare, ox, sizeof(double) * s->n);
      std::memcpy(s->spare_val, s->old_val + static_cast<long long>(o) * s->k,
                  sizeof(double) * s->k);
      store_new_anchor(s, s->spare, s->spare_val);
      i = differing(s->anchor, x, s->n);
    }
    if (i == -1) {
      s->anchor_known = 1;
      std::memcpy(s->anchor_val, v, sizeof(double) * s->k);
    } else if (i == -2) {
      store_new_anchor(s, x, v);
    } else if (s->cap > 0) {
      store_put(s, i, x[i], v);
    }
  }
  if (last) {
    std::memcpy(s->last, x, sizeof(double) * s->n);
    std::memcpy(s->last_val, v, sizeof(double) * s->k);
    s->has_last = 1;
  }
}

// The answer of a derivative at one point.
struct PointSlot {
  int known = 0;
  double* x = nullptr;
  double* val = nullptr;
};

void slot_init(PointSlot* s, int n, long long k) {
  s->x = alloc_doubles(n);
  s->val = alloc_doubles(k);
}

const double* slot_lookup(const PointSlot* s, const double* x, int n) {
  return s->known && differing(s->x, x, n) == -1 ? s->val : nullptr;
}

void slot_set(PointSlot* s, const double* x, int n, const double* v,
              long long k) {
  std::memcpy(s->x, x, sizeof(double) * n);
  std::memcpy(s->val, v, sizeof(double) * k);
  s->known = 1;
}

}  // namespace

struct NativeEvaluator {
  int n, m;
  // the frame of .user_functions, where the user's functions are bound to
  // their names (fn, gr, con, con.jac) beside the further arguments `...`
  // of zefmin()
  SEXP env;
  SEXP sym[4];
  SEXP names;  // the names of par, or R_NilValue
  // R's check of an answer that is not already the numbers the solver
  // takes (.answer_check): gives them back as doubles, or stops with the
  // message that says what the function returned
  SEXP check;
  int scaled_x, scaled_c;
  double *ps, *lo, *up, *cf;
  double* xu;  // the user's point of the request
  ValueStore fstore, cstore;
  PointSlot gslot, jslot;
  int calls[4];
};

namespace {

enum { kFn = 0, kGr = 1, kCon = 2, kJac = 3 };

const char* const fun_names[4] = {"fn", "gr", "con", "con.jac"};

SEXP list_elt(SEXP list, const char* key) {
  SEXP nm = Rf_getAttrib(list, R_NamesSymbol);
  for (R_xlen_t i = 0; i < XLENGTH(list); i++)
    if (std::strcmp(R_CHAR(STRING_ELT(nm, i)), key) == 0)
      return VECTOR_ELT(list, i);
  return R_NilValue;
}

// A numeric element of the list as n doubles (copied).
double* doubles_of(SEXP list, const char* key, int len) {
  SEXP v = list_elt(list, key);
  if (TYPEOF(v) != REALSXP || XLENGTH(v) != len)
    Rf_error("Rudirod Internal Error: evaluator element '%s'", key);
  double* p = alloc_doubles(len);
  std::memcpy(p, REAL(v), sizeof(double) * len);
  return p;
}

// The user's point of the solver's point y[1..n] into e->xu.
void user_point(NativeEvaluator* e, const double* y) {
  double* xu = e->xu;
  if (!e->scaled_x) {
    for (int i = 0; i < e->n; i++) xu[i] = y[i + 1];
    return;
  }
  for (int i = 0; i < e->n; i++) {
    double v = y[i + 1] * e->ps[i];
    if (v < e->lo[i]) v = e->lo[i];
    if (v > e->up[i]) v = e->up[i];
    xu[i] = v;
  }
}

// Calls the user's function f at e->xu (with the names of par); the answer
// is unprotected.
SEXP call_user(NativeEvaluator* e, int f) {
  SEXP x = PROTECT(Rf_allocVector(REALSXP, e->n));
  std::memcpy(REAL(x), e->xu, sizeof(double) * e->n);
  if (e->names != R_NilValue) Rf_setAttrib(x, R_NamesSymbol, e->names);
  // fn(at(x), ...) in a frame of its own that holds x, as .user_functions
  // calls it (so that an error's call and substitute() in the user's
  // function read the same); x is named already, so `at` is bound to the
  // primitive `(`, which gives its argument back
  static SEXP xsym = Rf_install("x");
  static SEXP atsym = Rf_install("at");
  static SEXP paren = Rf_findFun(Rf_install("("), R_BaseEnv);
  SEXP frame = PROTECT(R_NewEnv(e->env, FALSE, 2));
  Rf_defineVar(xsym, x, frame);
  Rf_defineVar(atsym, paren, frame);
  SEXP arg = PROTECT(Rf_lang2(atsym, xsym));
  SEXP call = PROTECT(Rf_lang3(e->sym[f], arg, R_DotsSymbol));
  e->calls[f]++;
  SEXP ans = Rf_eval(call, frame);
  UNPROTECT(4);
  return ans;
}

// An answer as numbers, like R's .as_values and is.numeric: doubles as they
// are, integers (not factors) converted, a logical vector of NA only as
// NA_real_; anything else is R_NilValue. The conversion is protected and
// counted in *nprot.
SEXP numeric_answer(SEXP v, int* nprot) {
  switch (TYPEOF(v)) {
    case REALSXP:
      return v;
    case INTSXP:
      if (Rf_inherits(v, "factor")) return R_NilValue;
      break;
    case LGLSXP: {
      const R_xlen_t len = XLENGTH(v);
      if (len == 0) return R_NilValue;
      for (R_xlen_t i = 0; i < len; i++)
        if (LOGICAL(v)[i] != NA_LOGICAL) return R_NilValue;
      break;
    }
    default:
      return R_NilValue;
  }
  v = PROTECT(Rf_coerceVector(v, REALSXP));
  (*nprot)++;
  return v;
}

// An answer of function f that the fast checks refused, handed to R's
// check: its numbers (len doubles, protected and counted in *nprot) when R
// can take it (a data frame Jacobian), otherwise R stops with its message.
SEXP checked_by_r(NativeEvaluator* e, int f, SEXP ans, R_xlen_t len,
                  int* nprot) {
  SEXP what = PROTECT(Rf_mkString(fun_names[f]));
  SEXP call = PROTECT(Rf_lang3(e->check, what, ans));
  SEXP v = Rf_eval(call, R_GlobalEnv);
  UNPROTECT(2);
  PROTECT(v);
  (*nprot)++;
  if (TYPEOF(v) != REALSXP || XLENGTH(v) != len)
    Rf_error("Rudirod Internal Error: the check of %s's answer", fun_names[f]);
  return v;
}

// The objective's value at e->xu, from the cache or from fn.
double objective_value(NativeEvaluator* e) {
  const double* hit = store_recall(&e->fstore, e->xu);
  if (hit != nullptr) return hit[0];
  int nprot = 0;
  SEXP ans0 = PROTECT(call_user(e, kFn));
  nprot++;
  SEXP ans = numeric_answer(ans0, &nprot);
  if (ans == R_NilValue || XLENGTH(ans) != 1)
    ans = checked_by_r(e, kFn, ans0, 1, &nprot);
  const double f = REAL(ans)[0];
  UNPROTECT(nprot);
  store_insert(&e->fstore, e->xu, &f, 1);
  return f;
}

// The m constraint values at e->xu (the user's), from the cache or from con.
const double* constraint_values(NativeEvaluator* e) {
  const double* hit = store_recall(&e->cstore, e->xu);
  if (hit != nullptr) return hit;
  int nprot = 0;
  SEXP ans0 = PROTECT(call_user(e, kCon));
  nprot++;
  SEXP ans = numeric_answer(ans0, &nprot);
  if (ans == R_NilValue || XLENGTH(ans) != e->m)
    ans = checked_by_r(e, kCon, ans0, e->m, &nprot);
  store_insert(&e->cstore, e->xu, REAL(ans), 1);
  UNPROTECT(nprot);
  return e->cstore.last_val;
}

// The user's gradient at e->xu (n doubles), from the cache or from gr;
// held to the start point's check: n numbers (doubles as they are), any
// other answer goes to R's check, which names gr and says what came.
const double* gradient_values(NativeEvaluator* e) {
  const int n = e->n;
  const double* hit = slot_lookup(&e->gslot, e->xu, n);
  if (hit != nullptr) return hit;
  int nprot = 0;
  SEXP ans0 = PROTECT(call_user(e, kGr));
  nprot++;
  SEXP ans = numeric_answer(ans0, &nprot);
  if (ans == R_NilValue || XLENGTH(ans) != n)
    ans = checked_by_r(e, kGr, ans0, n, &nprot);
  slot_set(&e->gslot, e->xu, n, REAL(ans), n);
  UNPROTECT(nprot);
  return e->gslot.val;
}

// The user's Jacobian at e->xu (m x n in column order), from the cache or
// from con.jac; its shape checked like R's .check_jacobian.
const double* jacobian_values(NativeEvaluator* e) {
  const int n = e->n, m = e->m;
  const long long mn = static_cast<long long>(m) * n;
  const double* hit = slot_lookup(&e->jslot, e->xu, n);
  if (hit != nullptr) return hit;
  int nprot = 0;
  SEXP ans0 = PROTECT(call_user(e, kJac));
  nprot++;
  SEXP dim = Rf_getAttrib(ans0, R_DimSymbol);
  SEXP ans = numeric_answer(ans0, &nprot);
  int ok = ans != R_NilValue;
  if (ok) {
    if (TYPEOF(dim) == INTSXP && XLENGTH(dim) == 2)
      ok = INTEGER(dim)[0] == m && INTEGER(dim)[1] == n;
    else
      ok = m == 1 && XLENGTH(ans) == n;
  }
  if (!ok) ans = checked_by_r(e, kJac, ans0, mn, &nprot);
  slot_set(&e->jslot, e->xu, n, REAL(ans), mn);
  UNPROTECT(nprot);
  return e->jslot.val;
}

// Answers taken before the solve (at the start point and the points of the
// start slopes) into the caches.
void seed_values(ValueStore* s, SEXP x0, SEXP v0, SEXP at, SEXP values,
                 int k) {
  if (TYPEOF(x0) != REALSXP || TYPEOF(v0) != REALSXP || XLENGTH(v0) != k)
    return;
  store_insert(s, REAL(x0), REAL(v0), 1);
  if (TYPEOF(at) != REALSXP || TYPEOF(values) != VECSXP) return;
  const int n = s->n;
  double* x = alloc_doubles(n);
  for (int i = 0; i < n && i < XLENGTH(at); i++) {
    SEXP v = VECTOR_ELT(values, i);
    if (ISNAN(REAL(at)[i]) || TYPEOF(v) != REALSXP || XLENGTH(v) != k)
      continue;
    std::memcpy(x, REAL(x0), sizeof(double) * n);
    x[i] = REAL(at)[i];
    store_insert(s, x, REAL(v), 0);
  }
}

// The points of the store that differ from x in one coordinate, when x is
// its anchor: a list (index: the coordinate, 1-based; at: its value there;
// values: the k values at each point, one column per point), or R_NilValue
// for none. Unprotected.
SEXP store_near(const ValueStore* s, const double* x) {
  if (!s->has_anchor || !s->anchor_known || s->cap == 0 ||
      differing(s->anchor, x, s->n) != -1)
    return R_NilValue;
  int total = 0;
  for (int t = 0; t < s->ntouched; t++) total += s->count[s->touched[t]];
  if (total == 0) return R_NilValue;
  SEXP out = PROTECT(Rf_allocVector(VECSXP, 3));
  const char* names[3] = {"index", "at", "values"};
  set_names(out, names, 3);
  SEXP index = Rf_allocVector(INTSXP, total);
  SET_VECTOR_ELT(out, 0, index);
  SEXP at = Rf_allocVector(REALSXP, total);
  SET_VECTOR_ELT(out, 1, at);
  SEXP values = Rf_allocMatrix(REALSXP, s->k, total);
  SET_VECTOR_ELT(out, 2, values);
  int j = 0;
  for (int t = 0; t < s->ntouched; t++) {
    const int i = s->touched[t];
    for (int e = 0; e < s->count[i]; e++, j++) {
      INTEGER(index)[j] = i + 1;
      REAL(at)[j] = s->coord[i][e];
      std::memcpy(REAL(values) + static_cast<long long>(j) * s->k,
                  s->vals[i] + static_cast<long long>(e) * s->k,
                  sizeof(double) * s->k);
    }
  }
  UNPROTECT(1);
  return out;
}

// Further answers of an earlier run at points that differ from the start
// point x0 in one coordinate (`near`, as store_near gives them) into the
// store whose anchor x0 is.
void seed_near(ValueStore* s, SEXP x0, SEXP near, int k) {
  if (TYPEOF(near) != VECSXP || XLENGTH(near) != 3) return;
  SEXP index = VECTOR_ELT(near, 0), at = VECTOR_ELT(near, 1),
       values = VECTOR_ELT(near, 2);
  if (TYPEOF(index) != INTSXP || TYPEOF(at) != REALSXP ||
      TYPEOF(values) != REALSXP || XLENGTH(at) != XLENGTH(index) ||
      XLENGTH(values) != XLENGTH(index) * k)
    return;
  const int n = s->n;
  double* x = alloc_doubles(n);
  for (R_xlen_t j = 0; j < XLENGTH(index); j++) {
    const int i = INTEGER(index)[j] - 1;
    if (i < 0 || i >= n) continue;
    std::memcpy(x, REAL(x0), sizeof(double) * n);
    x[i] = REAL(at)[j];
    store_insert(s, x, REAL(values) + j * k, 0);
  }
}

SEXP vector_of(const double* v, long long len) {
  SEXP out = Rf_allocVector(REALSXP, len);
  if (len > 0) std::memcpy(REAL(out), v, sizeof(double) * len);
  return out;
}

}  // namespace

NativeEvaluator* native_evaluator(SEXP desc, int n, int m) {
  NativeEvaluator* e =
      reinterpret_cast<NativeEvaluator*>(R_alloc(1, sizeof(NativeEvaluator)));
  new (e) NativeEvaluator();
  e->n = n;
  e->m = m;
  e->env = list_elt(desc, "env");
  if (!Rf_isEnvironment(e->env))
    Rf_error("Rudirod Internal Error: evaluator without its environment");
  for (int f = 0; f < 4; f++) {
    e->sym[f] = Rf_install(fun_names[f]);
    e->calls[f] = 0;
  }
  e->names = list_elt(desc, "names");
  e->check = list_elt(desc, "check");
  if (!Rf_isFunction(e->check))
    Rf_error("Rudirod Internal Error: evaluator without its answer check");
  e->scaled_x = Rf_asLogical(list_elt(desc, "scaled_x")) == TRUE;
  e->scaled_c = Rf_asLogical(list_elt(desc, "scaled_c")) == TRUE;
  e->ps = doubles_of(desc, "ps", n);
  e->lo = doubles_of(desc, "lo", n);
  e->up = doubles_of(desc, "up", n);
  e->cf = m > 0 ? doubles_of(desc, "cf", m) : nullptr;
  e->xu = alloc_doubles(n);
  store_init(&e->fstore, n, 1);
  store_init(&e->cstore, n, m > 0 ? m : 1);
  slot_init(&e->gslot, n, n);
  slot_init(&e->jslot, n, static_cast<long long>(m > 0 ? m : 1) * n);
  // the answers at the start point and at the points of the start slopes
  SEXP x0 = list_elt(desc, "x0");
  if (TYPEOF(x0) == REALSXP && XLENGTH(x0) == n) {
    seed_values(&e->fstore, x0, list_elt(desc, "f0"), list_elt(desc, "fn_at"),
                list_elt(desc, "fn_values"), 1);
    seed_near(&e->fstore, x0, list_elt(desc, "fn_near"), 1);
    if (m > 0) {
      seed_values(&e->cstore, x0, list_elt(desc, "c0"),
                  list_elt(desc, "con_at"), list_elt(desc, "con_values"), m);
      seed_near(&e->cstore, x0, list_elt(desc, "con_near"), m);
    }
    SEXP g0 = list_elt(desc, "g0");
    if (TYPEOF(g0) == REALSXP && XLENGTH(g0) == n)
      slot_set(&e->gslot, REAL(x0), n, REAL(g0), n);
    SEXP j0 = list_elt(desc, "J0");
    if (m > 0 && TYPEOF(j0) == REALSXP &&
        XLENGTH(j0) == static_cast<R_xlen_t>(m) * n)
      slot_set(&e->jslot, REAL(x0), n, REAL(j0),
               static_cast<long long>(m) * n);
  }
  return e;
}

void native_value(NativeEvaluator* e, const double* y, double* val, int* err) {
  user_point(e, y);
  *val = objective_value(e);
  if (!R_finite(*val)) *err = 1;
}

void native_gradient(NativeEvaluator* e, const double* y, double* g,
                     double fnscale) {
  user_point(e, y);
  const double* r = gradient_values(e);
  for (int i = 1; i <= e->n; i++)
    g[i] = (e->scaled_x ? r[i - 1] * e->ps[i - 1] : r[i - 1]) / fnscale;
}

void native_constraints(NativeEvaluator* e, const int* clist,
                        const double* y, double* con, int* err) {
  user_point(e, y);
  const double* cv = constraint_values(e);
  const int count = clist == nullptr ? e->m : clist[0];
  for (int j = 1; j <= count; j++) {
    const int k = clist == nullptr ? j : clist[j];
    const double v = e->scaled_c ? cv[k - 1] * e->cf[k - 1] : cv[k - 1];
    con[k] = v;
    err[k] = !R_finite(v);
  }
}

void native_jacobian(NativeEvaluator* e, const int* clist, int shift,
                     const double* y, double** grad) {
  user_point(e, y);
  const double* J = jacobian_values(e);
  const int n = e->n, m = e->m;
  const int scaled = e->scaled_x || e->scaled_c;
  for (int j = 1; j <= clist[0]; j++) {
    const int k = clist[j];
    for (int i = 1; i <= n; i++) {
      const double v = J[(k - 1) + static_cast<long long>(i - 1) * m];
      grad[i][shift + k] =
          scaled ? v * (e->cf[k - 1] * e->ps[i - 1]) : v;
    }
  }
}

SEXP native_info(NativeEvaluator* e, const double* y) {
  const int n = e->n, m = e->m;
  user_point(e, y);
  const char* names[8] = {"calls", "x", "f", "c", "g", "J", "f_near",
                          "c_near"};
  SEXP out = PROTECT(Rf_allocVector(VECSXP, 8));
  set_names(out, names, 8);
  SEXP calls = Rf_allocVector(INTSXP, 4);
  SET_VECTOR_ELT(out, 0, calls);
  for (int f = 0; f < 4; f++) INTEGER(calls)[f] = e->calls[f];
  set_names(calls, fun_names, 4);
  SET_VECTOR_ELT(out, 1, vector_of(e->xu, n));
  const double* f = store_lookup(&e->fstore, e->xu);
  if (f != nullptr) SET_VECTOR_ELT(out, 2, vector_of(f, 1));
  if (m > 0) {
    const double* c = store_lookup(&e->cstore, e->xu);
    if (c != nullptr) SET_VECTOR_ELT(out, 3, vector_of(c, m));
    const double* J = slot_lookup(&e->jslot, e->xu, n);
    if (J != nullptr) {
      SEXP jm = Rf_allocMatrix(REALSXP, m, n);
      SET_VECTOR_ELT(out, 5, jm);
      std::memcpy(REAL(jm), J, sizeof(double) * m * static_cast<size_t>(n));
    }
  }
  const double* g = slot_lookup(&e->gslot, e->xu, n);
  if (g != nullptr) SET_VECTOR_ELT(out, 4, vector_of(g, n));
  SET_VECTOR_ELT(out, 6, store_near(&e->fstore, e->xu));
  if (m > 0) SET_VECTOR_ELT(out, 7, store_near(&e->cstore, e->xu));
  UNPROTECT(1);
  return out;
}

}  // namespace zefmin
