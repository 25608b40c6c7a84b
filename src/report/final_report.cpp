// The final report: multipliers brought to scf = 1, the result list built,
// then the summary of problem, parameters and outcome, the solution with
// its multipliers, the evaluation counts, statistics over the history and,
// on request or after a failure, the whole history table.
#include "../solver/hooks.h"
#include "report.h"

namespace zefmin {

namespace {

// Counts drawn from the history rows 1 .. last.
struct HistoryCounts {
  // full_updates is a subset of updates, so the two must not be added. regularized is counted from
  // a different column and can overlap with the other three.
  int restarts, updates, full_updates, regularized;
};

// Row 0 is not read, and last = 0 gives four zeros. Update types other than -1 and 1 raise neither
// restarts nor updates. For example, three rows with types -1, 1, 1 and IT_MODNR 0, 0, 0.2 give
// restarts 1, updates 2 and full_updates 1.
HistoryCounts count_history(int last) {
  HistoryCounts h = {0, 0, 0, 0};
  for (int k = 1; k <= last; k++) {
    const double* row = zs.itinfo[k];
    if (row[IT_HESSTYPE] == -1) h.restarts++;
    if (row[IT_HESSTYPE] == 1) {
      h.updates++;
      if (row[IT_MODNR] == 0) h.full_updates++;
    }
    if (row[IT_SING] == 1) h.regularized++;
  }
  return h;
}

// Most negative multiplier of an inequality side, 0 when there is none.
double dual_violation() {
  // Starting at 0 and only moving down keeps the result at or below 0: sides with 0.5 and -0.2
  // give -0.2, sides with 0.5 and 0.1 give 0.
  double v = 0;
  for (int i = 1; i <= zs.nres; i++) {
    // Equal bounds make an equality, whose multiplier may have either sign, so a negative value
    // there is no violation.
    if (zs.low[i] == zs.up[i]) continue;
    // Constraint i owns the two sides 2i-1 and 2i in the 1-based multiplier array; i = 3 reads
    // u[5] and u[6].
    if (zs.u[2 * i - 1] < v) v = zs.u[2 * i - 1];
    if (zs.u[2 * i] < v) v = zs.u[2 * i];
  }
  return v;
}

void parameters(int to) {
  const int n = zs.n;
  if (to == TO_CONSOLE) dest_printf(to, "%s\n", zs.name);
  dest_printf(to, "\n     n= %9i    nlin= %9i    nonlin= %9i\n", n, zs.nlin,
              zs.nonlin);
  dest_printf(to, "\n  epsx= %9.3e sigsm= %9.3e\n", zs.epsx, zs.sigsm);
  dest_printf(to, "\nstartvalue\n");
  // Five values go on a line, and the test for i == n closes a shorter last line. With n = 7 the
  // breaks fall after 5 and 7; with n = 10 the last one is not doubled.
  for (int i = 1; i <= n; i++) {
    dest_printf(to, " %14.7e ", zs.xstart[i]);
    if (i % 5 == 0 || i == n) dest_printf(to, "\n");
  }
  dest_printf(to,
              "\n  eps= %9.2e  tol= %9.2e del0= %9.2e delm= %9.2e "
              "tau0= %9.2e\n",
              zs.eps, zs.tol, zs.del0, zs.delmin, zs.tau0);
  dest_printf(to,
              "  tau= %9.2e   sd= %9.2e   sw= %9.2e  rho= %9.2e "
              "rho1= %9.2e\n",
              zs.tau, zs.sd, zs.sw, zs.rho, zs.rho1);
  dest_printf(to,
              " scfm= %9.2e  c1d= %9.2e epdi= %9.2e\n  nre= %9i anal= %9i\n",
              zs.scfm, zs.c1d, zs.epsdif, zs.nreset, zs.analyt);
  // The differencing parameters are shown only when analyt is 0. Both formats share one argument
  // list, so a change to the conversions in one must be made in the other.
  if (!zs.analyt)
    dest_printf(to,
                to == TO_FILE ? " vbnd= %9.2e efcn= %9.2e diff=%1i\n"
                              : "taubnd= %9.2e epsfcn= %9.2e difftype=%1i\n",
                zs.taubnd, zs.epsfcn, zs.difftype);
}

// The totals and dualviol come in as arguments because finalrep works them out once for both
// destinations. dualviol is printed as dual_violation returns it, so a violation shows as a
// negative number.
void outcome(int to, const char* reason, int ceval, int cgeval,
             double dualviol) {
  dest_printf(to, "\n termination reason:\n %s\n", reason);
  dest_printf(to, " evaluations of f                    %9i\n", zs.nfeval);
  dest_printf(to, " evaluations of grad f               %9i\n", zs.ngeval);
  dest_printf(to, " evaluations of constraints          %9i\n", ceval);
  dest_printf(to, " evaluations of grads of constraints %9i\n", cgeval);
  dest_printf(to, " final scaling of objective          %13.6e\n", zs.scf);
  dest_printf(to, " norm of grad(f)                     %13.6e\n", zs.gfn);
  dest_printf(to, " lagrangian violation                %13.6e\n", zs.b2n);
  dest_printf(to, " feasibility violation               %13.6e\n", zs.upsi);
  dest_printf(to, " dual feasibility violation          %13.6e\n", dualviol);
  dest_printf(to, " optimizer runtime sec's             %13.6e\n",
              static_cast<double>(zs.runtime));
}

void solution(int to) {
  const int n = zs.n, nres = zs.nres, ngen = zs.nlin + zs.nonlin;
  dest_printf(to, "\n\n optimal value of f =  %21.14e\n", zs.fx);
  dest_printf(to, "\n optimal solution  x =\n");
  for (int i = 1; i <= n; i++) {
    dest_printf(to, " %21.14e", zs.x[i]);
    if (i % 3 == 0 || i == n) dest_printf(to, "\n");
  }
  // Without constraints both the multiplier list and the evaluation counts below are left out.
  if (nres == 0) return;
  // This line holds because finalrep has divided zs.u by scf before calling here.
  dest_printf(to, "\n  multipliers are relativ to scf=1\n");
  dest_printf(to,
              to == TO_FILE
                  ? "  nr.    constraint   multiplier        normgrad (or 1) \n"
                  : "  nr.    constraint     multiplier norm(grad) or 1 \n");
  for (int j = 1; j <= 2 * nres; j++) {
    // Sides 1 .. 2n belong to the variables' bounds and have no gradient norm to print. For a
    // general constraint the norm appears only beside its odd side, once per pair. With n = 2, j =
    // 5 gives normgrad[1], j = 6 prints no norm, and j = 7 gives normgrad[2].
    if (j % 2 == 1 && j > 2 * n)
      dest_printf(to, " %4i  %14.7e   %14.7e   %14.7e\n", j, zs.res[j], zs.u[j],
                  zs.normgrad[(j + 1) / 2 - n]);
    else
      dest_printf(to, " %4i  %14.7e   %14.7e \n", j, zs.res[j], zs.u[j]);
  }
  dest_printf(to, "\n evaluations of restrictions and their gradients\n");
  for (int k = 1; k <= ngen; k++) {
    dest_printf(to, " (%6i,%6i)", zs.nceval[k], zs.ncgeval[k]);
    if (k % 5 == 0 || k == ngen) dest_printf(to, "\n");
  }
}

// The gradient estimate comes from the last row for both destinations. The metric's estimate is
// searched for only in the file copy, so file and console can show different values for it.
void condition_estimates(int to) {
  const double* row = zs.itinfo[zs.step_nr];
  if (to == TO_FILE) {
    // The metric's estimate is not written in every step: take the latest
    // row that carries one.
    double ch = zs.itinfo[1][IT_COND_H];
    // The search runs backwards and stops at the first nonzero entry. With five steps, rows 4 and
    // 5 at 0 and row 3 at 4.0e2, the file shows 4.0e2 while the console shows 0.
    for (int k = zs.step_nr; k >= 1; k--) {
      if (zs.itinfo[k][IT_COND_H] != 0) {
        ch = zs.itinfo[k][IT_COND_H];
        break;
      }
    }
    dest_printf(to,
                "\n last estimate of condition of active gradients %10.3e\n",
                row[IT_COND_R]);
    dest_printf(
        to, "\n last estimate of condition of approx. hessian  %10.3e\n", ch);
  } else {
    dest_printf(to,
                "\n last estimate of cond.nr. of active gradients  %10.3e\n",
                row[IT_COND_R]);
    dest_printf(to,
                "\n last estimate of cond.nr. of approx.  hessian  %10.3e\n",
                row[IT_COND_H]);
  }
}

void counts(int to, const HistoryCounts& h) {
  dest_printf(to, "iterative steps total           %5i\n", zs.step_nr);
  dest_printf(to, "# of restarts                   %5i\n", h.restarts);
  dest_printf(to, "# of full regular updates       %5i\n", h.full_updates);
  dest_printf(to, "# of updates                    %5i\n", h.updates);
  dest_printf(to,
              to == TO_FILE ? "# of full regularized SQP-steps %5i\n"
                            : "# of regularized full SQP-steps %5i\n",
              h.regularized);
}

// The history table, one block per step, to the protocol file.
void history_table() {
  // The rows are written through prot_printf directly, so the table does not reach the console.
  for (int k = 1; k <= zs.step_nr; k++) {
    const double* t = zs.itinfo[k];
    // The rows hold doubles throughout, so integer columns need the cast: passing a double to %i
    // is undefined behaviour.
    prot_printf("%4i  fx= %13.6e scf= %13.6e psi= %13.6e ups= %13.6e\n",
                static_cast<int>(t[IT_STEP_NR]), t[IT_FX], t[IT_SCF], t[IT_PSI],
                t[IT_UPSI]);
    prot_printf("     del= %13.6e b20= %13.6e b2n= %13.6e  nr=%5i\n", t[IT_DEL],
                t[IT_B2N0], t[IT_B2N], static_cast<int>(t[IT_NR]));
    prot_printf("      si=%4i            u-= %13.6e c-r= %13.6e c-d= %13.6e\n",
                static_cast<int>(t[IT_SING]), t[IT_UMIN], t[IT_COND_R],
                t[IT_COND_H]);
    prot_printf("      xn= %13.6e  dn= %13.6e pha=%4i            cl=%14i\n",
                t[IT_XNORM], t[IT_DNORM], static_cast<int>(t[IT_PHASE]),
                static_cast<int>(t[IT_CK]));
    prot_printf("     skm= %13.6e sig= %13.6e cf+=%5i          dir= %13.6e\n",
                t[IT_WMAX], t[IT_SIG], static_cast<int>(t[IT_CFINCR]),
                t[IT_DIRDER]);
    prot_printf("     dsc= %13.6e cos= %13.6e vio=%5i\n", t[IT_DSCAL],
                t[IT_COSPHI], static_cast<int>(t[IT_VIOLIS]));
    prot_printf("     upd=%5i           tk= %13.6e xsi= %13.6e\n",
                static_cast<int>(t[IT_HESSTYPE]), t[IT_MODBFGS], t[IT_MODNR]);
    // The QP columns are shown only for the steps that count_history counts as regularized.
    if (t[IT_SING] == 1)
      prot_printf("     qpt= %13.0e tqp= %13.6e sla= %13.6e\n", t[IT_QPTERM],
                  t[IT_TAUQP], t[IT_INFEAS]);
  }
}

}  // namespace

void finalrep() {
  // The division changes zs.u in place, so a second call would scale it again. With scf = 2 a
  // multiplier of 6 becomes 3. It comes before the silent test so that a silent run also leaves
  // rescaled multipliers behind, and scf = 0 is passed over to avoid dividing by zero.
  if (zs.scf != 0)
    for (int j = 1; j <= 2 * zs.nres; j++) zs.u[j] /= zs.scf;
  solchk();
  // dest_printf does not test silent itself, so this return is what keeps the report quiet.
  if (zs.silent) return;

  const int code = end_code();
  const int ngen = zs.nlin + zs.nonlin;

  // The loop relies on TO_FILE = 0 and TO_CONSOLE = 1 being adjacent. A destination that is
  // switched off is dropped inside dest_printf, not here.
  for (int to = TO_FILE; to <= TO_CONSOLE; to++) parameters(to);

  int ceval = 0, cgeval = 0;
  for (int k = 1; k <= ngen; k++) {
    ceval += zs.nceval[k];
    cgeval += zs.ncgeval[k];
  }
  // This reads zs.u after the division above, so the value is relative to scf = 1 like the printed
  // multipliers.
  const double dualviol = dual_violation();
  const HistoryCounts h = count_history(zs.step_nr);
  const char* reason = end_text();

  for (int to = TO_FILE; to <= TO_CONSOLE; to++) {
    outcome(to, reason, ceval, cgeval, dualviol);
    solution(to);
  }

  // The steps are counted as the result list counts them: a stop with
  // code 0 in step k reports k steps, its row completed by the main loop.

  for (int to = TO_FILE; to <= TO_CONSOLE; to++) {
    condition_estimates(to);
    counts(to, h);
  }

  // A negative end code forces the history table even if te1 was off. The flag stays set in zs
  // after the return.
  if (code < 0) zs.te1 = 1;
  if (zs.te1 && !zs.nofiles) history_table();
}

}  // namespace zefmin
