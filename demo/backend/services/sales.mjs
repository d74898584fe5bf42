// The till's sales service ("pdv-sales"): records a finished sale for an
// operator who holds "pdv.venda".
export function salesService(backend) {
  const sales = [];

  function record(request) {
    const operator = backend.service.auth.bearerOperator(request);
    if (!operator) return [401, { message: 'Operador não identificado' }];
    if (!operator.permissions.includes('pdv.venda')) return [403, { message: 'Operador sem permissão de venda' }];
    const items = Array.isArray(request.body?.items) ? request.body.items : [];
    if (items.length === 0) return [400, { message: 'Venda sem itens' }];
    const number = String(sales.length + 1).padStart(6, '0');
    sales.push({ number, operatorId: operator.id, items, totalCents: request.body.totalCents });
    return [201, { number }];
  }

  return { routes: [['POST', '/__service/pdv-sales/api/sales', record]], sales };
}
