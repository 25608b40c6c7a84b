// The iteration trace: the one-line summary per step and the numbered
// detailed blocks. A block is written once to the protocol file (unless
// nofiles) and once more to the console (when intakt); the copies differ
// only where a case says so.
#include "report.h"

namespace zefmin {

namespace {

// Column c of the history row of the current step.
double hist(int c) { return zs.itinfo[zs.step_nr][c]; }

// Value list: v[1..m], six per line, a newline after the last.
void value_list(int to, const double* v, int m) {
  for (int i = 1; i <= m; i++) {
    dest_printf(to, "  %11.4e", v[i]);
    if (i % 6 == 0 || i == m) dest_printf(to, "\n");
  }
}

// One entry j of a multiplier list of m entries, four per line.
void mult_entry(int to, int j, int m, int index, double value) {
  dest_printf(to, " %4i  %11.4e", index, value);
  if (j % 4 == 0 || j == m) dest_printf(to, "\n");
}

// Gradient column of the general-constraint side k (k > 2n): entry 0 on a
// line of its own, then five per line.
void gradient_column(int to, int k) {
  const int n = zs.n, col = (k + 1) / 2 - n;
  dest_printf(to, "\n\n gradient of restriction nr.%4i\n ", k);
  for (int i = 0; i <= n; i++) {
    dest_printf(to, " %11.4e  ", zs.cgrad[i][col]);
    if (i % 5 == 0 || i == n) dest_printf(to, "\n ");
  }
}

// Gradient columns of every active general-constraint side.
void active_gradients(int to) {
  for (int j = 1; j <= zs.actlist[0]; j++)
    if (zs.actlist[j] > 2 * zs.n) gradient_column(to, zs.actlist[j]);
}

// Case 1 without the matrix: heading, penalty values, x and perm.
void iteration_header(int to) {
  const int n = zs.n;
  dest_printf(to, "\n\n\n");
  for (int i = 0; i < 80; i++) dest_printf(to, "=");
  dest_printf(to, "\n          %4i-th iteration step\n", zs.step_nr);
  dest_printf(to, "   scf= %11.4e psist= %11.4e   psi= %11.4e  upsi= %11.4e\n",
              zs.scf, zs.psist, zs.psi, zs.upsi);
  dest_printf(to, "  fxst= %11.4e    fx= %11.4e\n", zs.fxst, zs.fx);
  dest_printf(to, "  x=\n");
  value_list(to, zs.x, n);
  dest_printf(to, " valid permutation of x\n\n");
  for (int i = 1; i <= n; i++) {
    dest_printf(to, "%3i ", zs.perm[i]);
    if (i % 20 == 0 || i == n) dest_printf(to, "\n");
  }
}

// The quasi-Newton factor in blocks of four columns.
void metric_matrix(int to) {
  const int n = zs.n;
  dest_printf(to, "\n%40s\n", "quasi-Newton-matrix full update");
  for (int s = 1; s <= n; s += 4) {
    const int e = s + 3 < n ? s + 3 : n;
    dest_printf(to, "\nrow/column");
    for (int j = s; j <= e; j++) {
      dest_printf(to, "      %3i      ", j);
      if (j == e) dest_printf(to, "\n");
    }
    for (int r = 1; r <= n; r++) {
      dest_printf(to, "   %4i   ", r);
      for (int j = s; j <= e; j++) {
        dest_printf(to, " %13.6e ", zs.a[r][j]);
        if (j == e) dest_printf(to, "\n");
      }
    }
  }
}

void active_constraints(int to) {
  const int n = zs.n, nr = zs.actlist[0];
  dest_printf(to,
              "\n\n  del= %12.5e  b2n0= %12.5e   b2n= %12.5e   gfn= %12.5e\n",
              zs.del, zs.b2n0, zs.b2n, zs.gfn);
  if (nr != 0) {
    dest_printf(to, "\n\n values of restrictions\n ");
    for (int j = 1; j <= nr; j++) {
      const int k = zs.actlist[j];
      if (k > 2 * n)
        dest_printf(to, "(%4i   %11.4e   %11.4e)  ", k, zs.res[k],
                    zs.normgrad[(k + 1) / 2 - n]);
      else
        dest_printf(to, "(%4i   %11.4e  )  ", k, zs.res[k]);
      if (j % 2 == 0 || j == nr) dest_printf(to, "\n ");
    }
    if (!zs.singular) {
      dest_printf(to, "\n\n   diag[r]=\n");
      value_list(to, zs.diag, nr);
    }
  }
  if (zs.genlist[0] != 0 && zs.te3 && nr > 0) active_gradients(to);
}

void estimate(int to, const char* heading) {
  const int nr = zs.actlist[0];
  if (nr == 0 || zs.phase == -1) return;
  dest_printf(to, "%s", heading);
  for (int j = 1; j <= nr; j++)
    mult_entry(to, j, nr, zs.actlist[j], zs.u[zs.actlist[j]]);
}

void conditions(int to) {
  dest_printf(to, "  condition number of r     %.15e\n", hist(IT_COND_R));
  if (zs.phase != -1)
    dest_printf(to, "  condition number of a     %.15e\n", hist(IT_COND_H));
}

void direction(int to) {
  dest_printf(to, "\n\n  phase=%3i  scf0= %11.4e\n", zs.phase, zs.scf0);
  dest_printf(to, "  d =\n");
  value_list(to, zs.d, zs.n);
  if (zs.phase == 2) {
    dest_printf(to, "\n\n  dd=\n");
    value_list(to, zs.dd, zs.n);
  }
}

void start_unimin(int to) {
  dest_printf(to, "\n\n start unimin\n\n");
  dest_printf(to,
              "    phi= %11.4e   dphi= %11.4e    psi= %11.4e tau0/2= %11.4e\n",
              zs.scf * zs.fx + zs.psi, zs.dirder, zs.psi, 0.5 * zs.tau0);
  dest_printf(to,
              "     fx= %11.4e  dscal= %11.4e    scf= %11.4e   upsi= %11.4e\n",
              zs.fx, zs.dscal, zs.scf, zs.upsi);
}

void trial_point(int to) {
  dest_printf(to,
              "    sig= %11.4e     fx= %11.4e    psi= %11.4e   upsi= %11.4e\n",
              zs.sig, zs.fx1, zs.psi1, zs.upsi1);
}

void end_unimin(int to) {
  const int m = zs.violis[0];
  dest_printf(to, "\n\n end unimin\n");
  dest_printf(to, "\n sig= %11.4e  num. f-evaluations%2i\n", zs.sig, zs.cfincr);
  dest_printf(to, " list of inactive hit constraints\n");
  if (m == 0) {
    dest_printf(to, "none\n");
    return;
  }
  for (int j = 1; j <= m; j++) {
    dest_printf(to, "%4i  ", zs.violis[j]);
    if (j % 13 == 0 || j == m) dest_printf(to, "\n");
  }
}

void scaling(int to) {
  dest_printf(to,
              "\n\n  current scaling,  scf =  %11.4e clow = %12i "
              "eta =  %11.4e\n",
              zs.scf, zs.clow, zs.eta);
  if (zs.nres != 0) {
    dest_printf(to, "\n\n  scalres=\n");
    value_list(to, zs.w, 2 * zs.nres);
  }
}

// Case 14: the kind of the last quasi-Newton update. After a plain or
// damped BFGS update (types 2 and 3) the type and both modification values
// are shown.
void update_kind(int to) {
  const int type = static_cast<int>(hist(IT_HESSTYPE));
  if (type == 0) {
    dest_printf(to, "update suppressed\n");
  } else if (type == 1) {
    dest_printf(to, to == TO_FILE ? "BFGS-update as in Pantoja and Mayne\n"
                                  : "BFGS-update\n");
    dest_printf(to, "  tk  = %14.6e\n", hist(IT_MODBFGS));
    dest_printf(to, " xsik = %14.6e\n", hist(IT_MODNR));
  } else if (type == 2 || type == 3) {
    dest_printf(to, "BFGS-update\n");
    dest_printf(to, " type = %14.6e\n", hist(IT_HESSTYPE));
    dest_printf(to, "  ny  = %14.6e\n", hist(IT_MODBFGS));
    dest_printf(to, " thet = %14.6e\n", hist(IT_MODNR));
  } else {
    dest_printf(to, "restart with scaled unit matrix\n");
  }
}

void full_sqp_entry(int to) {
  dest_printf(to, "\n\n\n singular case : full regularized SQP\n");
  dest_printf(to, "  del = %.15e\n", zs.del);
  dest_printf(to, "\n\n  scalres=\n");
  value_list(to, zs.w, 2 * zs.nres);
  if (to == TO_FILE && zs.te3 && zs.genlist[0] != 0) {
    dest_printf(to, "gradients of general constraints");
    active_gradients(to);
  }
}

void full_sqp_exit(int to) {
  dest_printf(to, "exit from full SQP\n");
  dest_printf(to, "            termination reason  %7.0e\n", hist(IT_QPTERM));
  dest_printf(to, "          final value of tauqp  %10.3e\n", hist(IT_TAUQP));
  dest_printf(to, "      sum norm of slack vector  %10.3e\n", hist(IT_INFEAS));
  dest_printf(to, "\n\n  phase=%3i  scf0= %11.4e\n", zs.phase, zs.scf0);
  dest_printf(to, to == TO_FILE ? "\n\n  d = \n" : "\n\n d = \n");
  value_list(to, zs.d, zs.n);
  if (zs.nres != 0) {
    const int m = 2 * zs.nres;
    dest_printf(to, "\n  multipliers: first estimate\n  u =\n");
    for (int j = 1; j <= m; j++) mult_entry(to, j, m, j, zs.u[j]);
  }
}

// The block of case c to one destination; nothing for a number without one.
void block(TraceBlock c, int to) {
  switch (c) {
    case TR_ITERATION_HEADER:
      iteration_header(to);
      break;
    case TR_ACTIVE_CONSTRAINTS:
      active_constraints(to);
      break;
    case TR_FIRST_ESTIMATE:
      estimate(to, "\n  multipliers: first estimate\n  u =\n");
      break;
    case TR_SECOND_ESTIMATE:
      estimate(to, "\n  multipliers: second estimate\n  u =\n");
      break;
    case TR_CONDITIONS:
      conditions(to);
      break;
    case TR_DIRECTION:
      direction(to);
      break;
    case TR_START_UNIMIN:
      start_unimin(to);
      break;
    case TR_TRIAL_POINT:
      trial_point(to);
      break;
    case TR_END_UNIMIN:
      end_unimin(to);
      break;
    case TR_ETA_INCREASE:
      dest_printf(to, "additional increase of eta due to large clow\n");
      break;
    case TR_SCALING:
      scaling(to);
      break;
    case TR_UPDATE_KIND:
      update_kind(to);
      break;
    case TR_FULL_SQP_ENTRY:
      full_sqp_entry(to);
      break;
    case TR_FULL_SQP_EXIT:
      full_sqp_exit(to);
      break;
    case TR_SMALL_DIRDER:
      dest_printf(to, "small directional derivative %.15e: finish\n",
                  zs.dirder);
      break;
    case TR_SMALL_CORRECTION:
      dest_printf(to, "small correction from full regularized SQP,finish\n");
      break;
    case TR_RESTART_METRIC:
      dest_printf(to, "restart with scaled unit matrix\n");
      break;
    default:
      break;
  }
}

}  // namespace

void traceline() {
  both_printf("%5i fx= %14.6e upsi= %8.1e b2n= %8.1e umi= %8.1e nr%4i si%2i\n",
              zs.step_nr, zs.fx, zs.upsi, zs.b2n, hist(IT_UMIN), zs.actlist[0],
              static_cast<int>(hist(IT_SING)));
}

void tracecase(TraceBlock c) {
  if (c == TR_ITERATION_HEADER) {
    // The matrix comes between the file's header and the console's, so on
    // the console it precedes the header of its own iteration.
    if (!zs.nofiles) iteration_header(TO_FILE);
    if (zs.phase >= 0 && zs.te3) {
      metric_matrix(TO_FILE);
      metric_matrix(TO_CONSOLE);
    }
    if (zs.intakt) iteration_header(TO_CONSOLE);
    return;
  }
  if (!zs.nofiles) block(c, TO_FILE);
  if (zs.intakt) block(c, TO_CONSOLE);
}

}  // namespace zefmin
